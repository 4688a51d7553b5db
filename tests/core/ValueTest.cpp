/*
 * Covers the dynamic Value, the ordered Table that holds such values, and their conversion from
 * and to JSON. A table has entries under number or text keys, keeps them in insertion order, and
 * treats the gap-free run of keys from 1 as its sequence. Setting an empty value removes the key,
 * and much of the rest follows from that, such as what a JSON null turns into.
 */
#include "core/Value.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace cm {
namespace {

TEST(Table, NumberAndTextKeysStayApart) {
    Table t;
    t.set(Key(1), Value("number"));
    t.set(Key("1"), Value("text"));
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t.get(Key(1)).asText(), "number");
    EXPECT_EQ(t.get(Key("1")).asText(), "text");
}

TEST(Table, KeepsInsertionOrderAndPlaceOnOverwrite) {
    Table t;
    t.set(Key("b"), Value(1));
    t.set(Key("a"), Value(2));
    // Overwriting keeps b in first place; a move to the end would make a the first entry.
    t.set(Key("b"), Value(3));
    t.erase(Key("missing"));
    ASSERT_EQ(t.entries().size(), 2u);
    EXPECT_EQ(t.entries()[0].first.text(), "b");
    EXPECT_EQ(t.entries()[0].second.asNumber(), 3);
    // An empty value can't be stored: it removes the entry.
    t.set(Key("b"), Value());
    ASSERT_EQ(t.entries().size(), 1u);
    EXPECT_EQ(t.get(Key("a")).asNumber(), 2);
}

TEST(Table, LengthIsTheGapFreePrefix) {
    Table t;
    t.push(Value(10));
    t.push(Value(20));
    t.set(Key(4), Value(40));
    // Keys 1, 2 and 4 give a length of 2, and the 4 beyond the gap stops the table from being a
    // list.
    EXPECT_EQ(t.length(), 2u);
    EXPECT_FALSE(t.isList());
    t.erase(Key(4));
    EXPECT_TRUE(t.isList());
}

TEST(Table, LargeTablesKeepOrderLookupsAndLength) {
    // Past a handful of entries the table switches to an index; both must agree.
    Table t;
    // Each number gets a text twin, so a lookup that mixes up the two kinds of key would return
    // the wrong value.
    for (int i = 1; i <= 20; ++i) {
        t.set(Key(i), Value(i * 10));
        t.set(Key(std::to_string(i)), Value(i));
    }
    EXPECT_EQ(t.size(), 40u);
    EXPECT_EQ(t.length(), 20u);
    t.erase(Key(5));
    t.erase(Key("1"));
    t.set(Key(7), Value("seven"));
    // Without key 5 the sequence ends at 4, although 6 to 20 are still there.
    EXPECT_EQ(t.length(), 4u);
    EXPECT_EQ(t.get(Key(7)).asText(), "seven");
    EXPECT_EQ(t.get(Key(20)).asNumber(), 200);
    EXPECT_FALSE(t.has(Key(5)));
    EXPECT_EQ(t.get(Key("20")).asNumber(), 20);
    EXPECT_EQ(t.entries()[2].first.text(), "2");  // "1" gone, order kept
    // Key 5 and the text 1 are gone already; erasing them again must do no harm.
    for (int i = 1; i <= 20; ++i) {
        t.erase(Key(i));
        t.erase(Key(std::to_string(i)));
    }
    EXPECT_TRUE(t.empty());
    // A table that grew and was emptied has to take new entries as before.
    t.set(Key("again"), Value(true));
    EXPECT_TRUE(t.get(Key("again")).asBool());
}

TEST(Value, TypedReadsFallBackAndCheckedReadsThrow) {
    const Value text("x");
    EXPECT_EQ(text.numberOr(7), 7);
    EXPECT_THROW(text.asNumber(), std::logic_error);
    EXPECT_FALSE(Value().truthy());
    EXPECT_FALSE(Value(false).truthy());
    // Zero counts as true; no value and false count as false.
    EXPECT_TRUE(Value(0).truthy());
    EXPECT_EQ(Value(3.0).toDisplayString(), "3");
    EXPECT_EQ(Value(0.1).toDisplayString(), "0.1");
}

TEST(Json, RoundTripsObjectsAndLists) {
    const Value v = parseJson(R"({"a":[1,2,"x"],"b":{"c":true},"d":1.5})");
    EXPECT_EQ(v["a"].asTable()->length(), 3u);
    EXPECT_TRUE(v["b"]["c"].asBool());
    EXPECT_EQ(toJson(v).dump(), R"({"a":[1,2,"x"],"b":{"c":true},"d":1.5})");
}

TEST(Json, ANullStandsForNoValueAndKeepsItsPlace) {
    const Value v = parseJson(R"({"a":[null,"b",null,"d"],"gone":null})");
    // The nulls use up positions 1 and 3, so b sits at 2 and d at 4. With key 1 missing this is no
    // list, and it is written as an object with text keys.
    EXPECT_EQ(toJson(v["a"]).dump(), R"({"2":"b","4":"d"})");
    EXPECT_FALSE(v.asTable()->has("gone"));
}

TEST(Json, MalformedTextThrowsReadableError) {
    EXPECT_THROW(parseJson("{\"a\":"), std::runtime_error);
    EXPECT_TRUE(parseJson("null").isNil());
}

TEST(Json, DeepNestingIsRefusedBothWays) {
    // Parsing has a depth limit somewhere between 150 and 100000 levels, and going past it gives
    // an ordinary exception.
    EXPECT_THROW(parseJson(std::string(100000, '[') + std::string(100000, ']')), std::runtime_error);
    EXPECT_NO_THROW(parseJson(std::string(150, '[') + std::string(150, ']')));
    auto loop = Table::make();
    loop->set(Key("self"), Value(loop));
    // A table holding itself is endlessly deep, so writing it must stop with an error too.
    EXPECT_THROW(toJson(Value(loop)), std::runtime_error);
    loop->erase(Key("self"));  // let the table go
}

}  // namespace
}  // namespace cm

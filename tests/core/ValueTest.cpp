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
    t.set(Key("b"), Value(3));
    t.erase(Key("missing"));
    ASSERT_EQ(t.entries().size(), 2u);
    EXPECT_EQ(t.entries()[0].first.text(), "b");
    EXPECT_EQ(t.entries()[0].second.asNumber(), 3);
    t.set(Key("b"), Value());
    ASSERT_EQ(t.entries().size(), 1u);
    EXPECT_EQ(t.get(Key("a")).asNumber(), 2);
}

TEST(Table, LengthIsTheGapFreePrefix) {
    Table t;
    t.push(Value(10));
    t.push(Value(20));
    t.set(Key(4), Value(40));
    EXPECT_EQ(t.length(), 2u);
    EXPECT_FALSE(t.isList());
    t.erase(Key(4));
    EXPECT_TRUE(t.isList());
}

TEST(Value, TypedReadsFallBackAndCheckedReadsThrow) {
    const Value text("x");
    EXPECT_EQ(text.numberOr(7), 7);
    EXPECT_THROW(text.asNumber(), std::logic_error);
    EXPECT_FALSE(Value().truthy());
    EXPECT_FALSE(Value(false).truthy());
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

TEST(Json, MalformedTextThrowsReadableError) {
    EXPECT_THROW(parseJson("{\"a\":"), std::runtime_error);
    EXPECT_TRUE(parseJson("null").isNil());
}

}  // namespace
}  // namespace cm

/*
 * Checks the text form of saved values in both directions. write turns a Value into text or throws
 * std::invalid_argument; read returns the value, or nil plus an optional message and offset, and
 * does not throw on bad text. The two are tied together by round trips, which keep texts and entry
 * order exactly, while numbers are rounded to 14 significant digits and a BigInt comes back as
 * text. Both directions share the depth limit kMaxDepth.
 */
#include "core/SaveText.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace cm {
namespace {

// push gives the values the keys 1, 2, 3 and so on, which is what makes the writer choose the
// short list form.
TablePtr list(std::initializer_list<Value> values) {
    auto t = Table::make();
    for (const auto& v : values) {
        t->push(v);
    }
    return t;
}

// Entries go in as listed, and the writer keeps that order for keyed tables, so the order of the
// arguments shows in the expected texts.
TablePtr keyed(std::initializer_list<std::pair<Key, Value>> entries) {
    auto t = Table::make();
    for (const auto& [k, v] : entries) {
        t->set(k, v);
    }
    return t;
}

// Equal content, whatever the entry order.
bool sameContent(const Value& a, const Value& b) {
    if (!a.isTable() || !b.isTable()) {
        return a == b;
    }
    const Table& ta = *a.asTable();
    const Table& tb = *b.asTable();
    // With equal sizes, finding each key of a in b is enough: b then has no room for an extra key.
    if (ta.size() != tb.size()) {
        return false;
    }
    for (const auto& [key, value] : ta.entries()) {
        if (!tb.has(key) || !sameContent(value, tb.get(key))) {
            return false;
        }
    }
    return true;
}

// nil can serve as the sign of failure because no text stands for it: write refuses nil and read
// rejects the word.
Value readOk(std::string_view text) {
    SaveText::Error error;
    Value v = SaveText::read(text, &error);
    EXPECT_FALSE(v.isNil()) << text << ": " << error.message;
    return v;
}

// A table whose keys run 1..n without a gap is written as a list with ", " between values. A gap,
// as in keys 1 and 3, or one text key puts all entries in the [key]=value form, without spaces.
TEST(SaveTextWrite, FormsOfEachKind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Numbers carry 14 significant digits: 12345678901234 just fits, 1e14 needs an exponent, and
    // 2^53 loses its last digits. NaN and infinity become 0. In texts, control characters without
    // a short escape are written as a backslash and three decimal digits, so 0x7f becomes \127.
    const struct {
        Value value;
        const char* text;
    } cases[] = {
        {Value(Table::make()), "{}"},
        {Value(list({10, 20, 30})), "{10, 20, 30}"},
        {Value(keyed({{1, "a"}, {3, "c"}})), R"({[1]="a",[3]="c"})"},
        {Value(keyed({{1, 1}, {2, 2}, {"x", true}})), R"({[1]=1,[2]=2,["x"]=true})"},
        {Value(list({Value(Table::make()), false})), "{{}, false}"},
        {Value(BigInt(-1500)), R"("-1500")"},
        {Value(0.1), "0.1"},
        {Value(100000000000000.0), "1e+14"},
        {Value(12345678901234.0), "12345678901234"},
        {Value(-42.0), "-42"},
        {Value(1.0 / 3), "0.33333333333333"},
        {Value(1.5e-5), "1.5e-05"},
        {Value(9007199254740992.0), "9.007199254741e+15"},
        {Value(-0.0), "-0"},
        {Value(nan), "0"},
        {Value(-inf), "0"},
        {Value(keyed({{"n", inf}})), R"({["n"]=0})"},
        {Value("plain é 'x' text"), "\"plain é 'x' text\""},
        {Value("q\"b\\n\nr\rt\t\x01\x7f"), R"("q\"b\\n\nr\rt\t\001\127")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveText::write(c.value), c.text);
    }
}

TEST(SaveTextWrite, WorkedRecordAndListsBuiltOutOfOrder) {
    auto car = [] { return Value(keyed({{"carID", 3}})); };
    const Value record(keyed({{"time", 1492588595}, {"isDirty", false}, {"stopCars", list({car(), car()})}}));
    EXPECT_EQ(SaveText::write(record),
              R"({["time"]=1492588595,["isDirty"]=false,["stopCars"]={{["carID"]=3}, {["carID"]=3}}})");

    // Keys 2 then 1 still form a list, written in index order.
    EXPECT_EQ(SaveText::write(Value(keyed({{2, "b"}, {1, "a"}}))), R"({"a", "b"})");
}

TEST(SaveTextWrite, RefusesNilCyclesAndTooDeepTables) {
    EXPECT_THROW(SaveText::write(Value()), std::invalid_argument);

    // A table that holds itself would nest without end, so write has to refuse it.
    auto cycle = Table::make();
    cycle->set("self", Value(cycle));
    EXPECT_THROW(SaveText::write(Value(cycle)), std::invalid_argument);
    cycle->erase("self");  // let the table go

    Value deep(Table::make());
    // deep is already one level, so starting at 1 ends with exactly kMaxDepth levels; the extra
    // list further down is the first one too many.
    for (int i = 1; i < SaveText::kMaxDepth; ++i) {
        deep = Value(list({deep}));
    }
    std::string text;
    EXPECT_NO_THROW(text = SaveText::write(deep));
    // Text written at the limit must also be readable, or a save could be stored and then not
    // loaded.
    EXPECT_FALSE(readOk(text).isNil());
    EXPECT_THROW(SaveText::write(Value(list({deep}))), std::invalid_argument);
}

TEST(SaveTextRead, AcceptsBothFormsSpacingAndNumberForms) {
    const Value v = readOk(
        " {\n\t[\"stopCars\"] = { { [\"carID\"]=3 } ,\r\n {[\"carID\"]=4}},\n"
        "  [7]=true, [-2.5]=false, [\"n\"]={+5, -1.5e3, 1E2, .5, 2., 0.1}, [\"big\"]=\"-1500\" } ");
    const Value cars = v["stopCars"];
    EXPECT_EQ(cars.asTable()->length(), 2u);
    EXPECT_EQ(cars.asTable()->get(2)["carID"].asNumber(), 4);
    EXPECT_TRUE(v.asTable()->get(7).asBool());
    EXPECT_FALSE(v.asTable()->get(-2.5).asBool());
    // [7] is a number key and stays apart from the text key "7".
    EXPECT_FALSE(v.asTable()->has("7"));
    const Table& n = *v["n"].asTable();
    // Covers a leading plus, a signed exponent form, a capital E, and a point with no digit before
    // or after it.
    const double expected[] = {5, -1500, 100, 0.5, 2, 0.1};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(n.get(static_cast<double>(i + 1)).asNumber(), expected[i]);
    }
    EXPECT_EQ(v["big"].asText(), "-1500");
}

TEST(SaveTextRead, TextsComeBackExactly) {
    // The last text is the byte 1 between the characters '1' and '2'. It survives because the
    // escape has a fixed width of three digits; a short \1 would run into the following 2.
    const char* texts[] = {"", "plain", "q\"b\\n", "line\nbreak\r\t", "\x01\x1f\x7f", "é\xff", "1\0012"};
    for (const char* s : texts) {
        const std::string text = SaveText::write(Value(s));
        EXPECT_EQ(readOk(text).asText(), s) << text;
    }
    // Raw line breaks inside quotes, as an old writer left them, stay as they stand.
    EXPECT_EQ(readOk("\"a\nb\"").asText(), "a\nb");
    // The digits are decimal: \065 is 65, the letter A, and the 1 after it is an ordinary
    // character.
    EXPECT_EQ(readOk(R"("\0651")").asText(), "A1");
}

TEST(SaveTextRead, OutOfRangeNumbersSaturate) {
    EXPECT_EQ(readOk("1e400").asNumber(), std::numeric_limits<double>::max());
    EXPECT_EQ(readOk("-1e400").asNumber(), -std::numeric_limits<double>::max());
    EXPECT_EQ(readOk("1e-400").asNumber(), 0);
    // A zero mantissa stays zero however large the exponent, instead of saturating.
    EXPECT_EQ(readOk("0.00000e999").asNumber(), 0);
    // 14-digit rounding of the largest double lands just above it.
    const std::string top = SaveText::write(Value(std::numeric_limits<double>::max()));
    EXPECT_EQ(top, "1.7976931348623e+308");
    // With a final 4 the number exceeds the largest double, about 1.79769313486232e+308, and is
    // brought down to it.
    EXPECT_EQ(readOk("1.7976931348624e+308").asNumber(), std::numeric_limits<double>::max());
}

TEST(SaveTextRead, RoundTripGivesEqualRecordInAnyOrder) {
    auto inner = keyed({{"carID", 12}, {"level", 3.25}, {"name", "a \"fast\" one"}});
    const Value record(keyed({{"gold", BigInt(-1500)},
                              {"stopCars", keyed({{1, Value(inner)}, {5, Value(inner->deepCopy())}})},
                              {"flags", list({true, false, "x"})},
                              {"empty", Value(Table::make())}}));
    const std::string text = SaveText::write(record);
    const Value back = readOk(text);
    EXPECT_EQ(back["gold"].asText(), "-1500");
    // The texts are compared because gold went in as a BigInt and came back as text, so the values
    // differ in kind.
    EXPECT_EQ(SaveText::write(back), text);

    // The same record with its entries in another order reads as the same content.
    const Value reordered =
        readOk(R"({["empty"]={},["flags"]={true, false, "x"},["stopCars"]={[5]={["name"]="a \"fast\" one",)"
               R"(["level"]=3.25,["carID"]=12},[1]={["carID"]=12,["level"]=3.25,["name"]="a \"fast\" one"}},)"
               R"(["gold"]="-1500"})");
    EXPECT_TRUE(sameContent(back, reordered));
}

TEST(SaveTextRead, MalformedTextGivesNothingWithPosition) {
    // Besides unfinished input, these include a list mixed with keyed entries, a comma before the
    // closing brace, a bare name as key, and \300, which is above the largest byte value 255.
    const char* bad[] = {
        "",           "{",           "{1,",
        "{1 2}",      R"({["a"]=})", R"({["a"]})",
        "{[true]=1}", "{1,[2]=3}",   R"({["a"]=1,2})",
        "{[1]=1,}",   "{,}",         "\"abc",
        R"("\q")",    R"("\300")",   "1e",
        "-",          "+.",          "{} x",
        "nil",        "tru",         "{a=1}",
        "1.2.3",      "0x10",        "--1",
    };
    for (const char* text : bad) {
        SaveText::Error error;
        EXPECT_TRUE(SaveText::read(text, &error).isNil()) << text;
        EXPECT_NE(error.message.find(" at line "), std::string::npos) << text;
    }
    SaveText::Error error;
    EXPECT_TRUE(SaveText::read("{\n  [\"a\"] 1}", &error).isNil());
    EXPECT_EQ(error.message, "save text: expected '=' but found '1' at line 2, column 9");
    EXPECT_EQ(error.offset, 10u);
    EXPECT_TRUE(SaveText::read("{").isNil());  // no error record needed
}

TEST(SaveTextRead, NestingDepthIsBounded) {
    const auto nested = [](int depth) { return std::string(depth, '{') + std::string(depth, '}'); };
    EXPECT_FALSE(SaveText::read(nested(SaveText::kMaxDepth)).isNil());
    SaveText::Error error;
    EXPECT_TRUE(SaveText::read(nested(SaveText::kMaxDepth + 1), &error).isNil());
    EXPECT_NE(error.message.find("nested deeper"), std::string::npos);
    // The limit must stop the reader early here; recursing once for each brace could exhaust the
    // stack.
    EXPECT_TRUE(SaveText::read(std::string(100000, '{')).isNil());
}

}  // namespace
}  // namespace cm

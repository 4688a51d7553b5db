/*
 * Pins down the text helpers of cm::stringx by comparing their results with literals: splitting,
 * number and time formatting, placeholder filling, prefix tests and trimming. The cases share no
 * state. Input that a helper can't convert comes back in one of three ways, and a caller has to
 * know which applies: the text left as it was, std::nullopt, or std::invalid_argument.
 */
#include "core/StringExt.h"

#include <gtest/gtest.h>

namespace cm::stringx {
namespace {

using Pieces = std::vector<std::string>;

TEST(StringExt, SplitDropsEmptyPieces) {
    EXPECT_EQ(split("a,,b,", ","), (Pieces{"a", "b"}));
    EXPECT_EQ(split("x|y||z"), (Pieces{"x", "y", "z"}));
    EXPECT_EQ(split("", ","), Pieces{});
    EXPECT_EQ(split(",,,", ","), Pieces{});
    EXPECT_EQ(split("a b\nc", " \n"), (Pieces{"a", "b", "c"}));
    // The separators form a set of single characters, and -, ] and % stand for themselves in it
    // instead of acting as pattern syntax.
    EXPECT_EQ(split("1-2]3%4", "-]%"), (Pieces{"1", "2", "3", "4"}));
}

TEST(StringExt, SplitCharKeepsInnerEmptyPieces) {
    // The empty pieces before the first comma and between a and b are kept, but nothing is added
    // after the last comma.
    EXPECT_EQ(split_char(",a,,b,", ","), (Pieces{"", "a", "", "b"}));
    EXPECT_EQ(split_char("a", ","), (Pieces{"a"}));
    EXPECT_EQ(split_char("a,b", ",;"), (Pieces{"a", "b"}));
    EXPECT_EQ(split_char(",", ","), (Pieces{""}));
    EXPECT_EQ(split_char("", ","), Pieces{});
}

TEST(StringExt, Formatfloat) {
    // The value is already a percentage and isn't multiplied by 100. At most three decimals
    // survive, so 0.1234 becomes 0.123, and trailing zeros are dropped.
    const std::pair<double, const char*> cases[] = {{25, "25%"}, {12.5, "12.5%"}, {0.1234, "0.123%"},
                                                    {0, "0%"},   {100, "100%"},   {1000.5, "1000.5%"}};
    for (const auto& [n, text] : cases) {
        EXPECT_EQ(formatfloat(n), text);
    }
}

TEST(StringExt, FormatTableFillsPlaceholders) {
    Table values;
    values.set(1, "A");
    values.set("name", "B");
    values.set("rate", 0.25);
    values.set(2, 0.5);
    values.set("count", 3);
    values.set("x", "X");
    values.set("inf", "word");
    // A % inside the braces multiplies by 100, so 0.25 gives 25%. Unknown names and empty braces
    // stay as written, and {{x}} loses just its inner pair.
    EXPECT_EQ(formatTable("{1} and {name}: {rate%} {2%} of {count} {missing} {} {{x}} {inf}", values),
              "A and B: 25% 50% of 3 {missing} {} {X} word");
    EXPECT_EQ(formatTable("{open", values), "{open");

    values.set("flag", true);
    // A boolean has no text form here, and text can't be turned into a percentage.
    EXPECT_THROW(formatTable("{flag}", values), std::invalid_argument);
    EXPECT_THROW(formatTable("{name%}", values), std::invalid_argument);
}

TEST(StringExt, FormatSecond) {
    EXPECT_EQ(formatSecond(3725), "01:02:05");
    // The minute form doesn't wrap at 60: 3725 = 62 * 60 + 5.
    EXPECT_EQ(formatSecond(3725, "minute"), "62:05");
    EXPECT_EQ(formatSecond(360000), "100:00:00");
    EXPECT_EQ(formatSecond(0), "00:00:00");
    EXPECT_EQ(formatSecond(3725, "hour"), std::nullopt);
}

TEST(StringExt, NumberToChinese) {
    const std::pair<double, const char*> cases[] = {{1, "一"},    {10, "十"},     {15, "十五"},
                                                    {20, "二十"}, {21, "二十一"}, {99, "九十九"},
                                                    {100, "100"}, {12.5, "12.5"}};
    for (const auto& [n, text] : cases) {
        EXPECT_EQ(numberToChinese(n), text) << n;
    }
    // Numbers below 1 give no text at all, while 100 and 12.5 fall back to digits.
    EXPECT_EQ(numberToChinese(0), std::nullopt);
    EXPECT_EQ(numberToChinese(0.5), std::nullopt);
}

TEST(StringExt, StartWithAndTrim) {
    EXPECT_TRUE(startWith("legion_gold", "legion_"));
    EXPECT_TRUE(startWith("a.b", "a."));
    EXPECT_FALSE(startWith("axb", "a."));
    EXPECT_FALSE(startWith("ab", "abc"));
    EXPECT_EQ(trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(trim(" \n "), "");
    EXPECT_EQ(trim("x"), "x");
}

}  // namespace
}  // namespace cm::stringx

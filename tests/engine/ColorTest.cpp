/*
 * Pins down how colours are built, looked up by name, parsed from hex text and fetched from the
 * shared colour list. The tests are independent and compare whole Color values, alpha included. A
 * failed lookup shows itself in different ways: an empty optional, a null pointer or an exception,
 * depending on the call.
 */
#include "engine/Color.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace cm {
namespace {

TEST(ColorTest, ChannelsFillInOrderAndMissingOnesAreZero) {
    EXPECT_EQ(Color(0, 0, 0, 200), (Color{0, 0, 0, 200}));
    const Color red(255, 0, 0);
    // Alpha gets no special default: a three-channel colour has alpha 0, so an opaque one must
    // spell out 255.
    EXPECT_EQ(red.a, 0);
    EXPECT_EQ(Color(7).g, 0);
    EXPECT_EQ(Color::ORANGE, Color(255, 127, 0, 255));
    EXPECT_EQ(Color::GRAY, Color(166, 166, 166, 255));
    EXPECT_EQ(Color::PINK, Color(255, 192, 203, 255));
}

TEST(ColorTest, NamedColoursAreFoundByTheirExactName) {
    EXPECT_EQ(Color::byName("MAGENTA"), Color::MAGENTA);
    EXPECT_EQ(Color::byName("BLACK"), Color::BLACK);
    EXPECT_EQ(Color::byName("Red"), std::nullopt);
}

TEST(ColorTest, HexTextsReadAsOneNumberSplitIntoChannels) {
    struct Case {
        const char* text;
        RGB rgb;
    };
    // The digits form one number, so short text is not doubled per digit: "#fff" is 0x000FFF,
    // which splits into 0, 15 and 255.
    for (const Case& c :
         {Case{"#c05f28", {192, 95, 40}}, Case{"#D4EEFF", {212, 238, 255}}, Case{"#000000", {0, 0, 0}},
          Case{"#FFFFFF", {255, 255, 255}}, Case{"#ffffff", {255, 255, 255}}, Case{"#fff", {0, 15, 255}},
          Case{"0x0000ff", {0, 0, 255}}, Case{" #010203 ", {1, 2, 3}}}) {
        EXPECT_EQ(Color::hexToRGB(c.text), c.rgb) << c.text;
    }
    EXPECT_EQ(Color::hexStr("#000000"), Color(0, 0, 0, 255));
    for (const char* bad : {"", "#", "red", "#12345g", "##12", "#ff0000ff", "-#10"}) {
        EXPECT_THROW(Color::hexToRGB(bad), std::invalid_argument) << bad;
    }
}

TEST(ColorTest, ColourListHoldsItsFortyIdsCaseSensitively) {
    const ColorTable& list = ColorList();
    EXPECT_EQ(list.size(), 40u);
    EXPECT_EQ(list.at("K6"), Color(0, 191, 255, 255));
    EXPECT_EQ(list.at("k6"), list.at("K6"));
    EXPECT_EQ(list.at("0"), Color::WHITE);
    EXPECT_EQ(list.at(0), Color::WHITE);
    EXPECT_EQ(list.at("A3"), Color(192, 95, 40, 255));
    EXPECT_EQ(list.at("Active2"), Color(255, 213, 67, 255));
    EXPECT_EQ(list.at("D2"), Color(0, 128, 0, 255));
    EXPECT_EQ(list.find("a0"), nullptr);
    // A number key works for 0 above, yet 1 finds nothing.
    EXPECT_EQ(list.find(1), nullptr);
    try {
        list.at("Q9");
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("\"Q9\""), std::string::npos);
    }
}

}  // namespace
}  // namespace cm

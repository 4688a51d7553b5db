// Rich text: marked-up text cut into Label runs by colour and line, and laid out by the runs' own
// advances and heights.

#include "engine/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Setting.h"
#include "engine/LabelFixture.h"
#include "host/Label.h"

namespace cm {
namespace {

// Builds RichText nodes from marked-up strings and reads the resulting m_items, one entry per
// Label run, to check the cutting and the layout. A run carries its label, its line number and
// m_endX, the x where the next run on that line begins. create and setString both rebuild the runs
// and place them, so the tests can read positions and content size straight afterwards. Later
// tests cover replacing the text, the accepted arguments, bad markup, fitting to a width and the
// system font flag.
struct RichTextTest : test::LabelFixture {};

// A run as expected: its text, colour and line.
struct Expected {
    std::string text;
    Color color;
    int line;
};

const Color kWhite(255, 255, 255, 255);
const Color kRed(255, 0, 0, 255);    // A7
const Color kGreen(0, 255, 0, 255);  // A1

// Reads the colour back from the host label, so a colour that never reached the host would show.
Color textColour(const Label& label) {
    const host::Color4B c = label.nativeAs<host::Label>()->textColor();
    return Color(c.r, c.g, c.b, c.a);
}

TEST_F(RichTextTest, MarkupGivesRunsByColourAndLine) {
    const struct {
        const char* name;
        const char* text;
        std::vector<Expected> runs;
    } cases[] = {
        {"two colours on one line", "<#A7>Gold<#A1>Coin", {{"Gold", kRed, 1}, {"Coin", kGreen, 1}}},
        {"no marker", "Gold 金币", {{"Gold 金币", kWhite, 1}}},
        {"text before the first marker", "Gold<#A7>Coin", {{"Gold", kWhite, 1}, {"Coin", kRed, 1}}},
        {"one newline", "Gold\nCoin", {{"Gold", kWhite, 1}, {"Coin", kWhite, 2}}},
        {"two newlines drop the empty line", "Gold\n\nCoin", {{"Gold", kWhite, 1}, {"Coin", kWhite, 2}}},
        {"a leading newline continues the line", "Gold<#A7>\nCoin", {{"Gold", kWhite, 1}, {"Coin", kRed, 1}}},
        {"a trailing newline starts the next",
         "<#A7>Gold\n<#A1>Coin",
         {{"Gold", kRed, 1}, {"Coin", kGreen, 2}}},
        {"three lines in one segment",
         "<#A1>a\nb\nc",
         {{"a", kGreen, 1}, {"b", kGreen, 2}, {"c", kGreen, 3}}},
        {"a marker without text", "<#A7><#A1>Coin", {{"Coin", kGreen, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<RichText> rich = RichText::create(c.text);
        // Stops here on a wrong count, since the loop below indexes both vectors by the expected
        // size.
        ASSERT_EQ(rich->m_items.size(), c.runs.size());
        for (size_t i = 0; i < c.runs.size(); ++i) {
            const RichText::Run& run = rich->m_items[i];
            EXPECT_EQ(run.label->getString(), c.runs[i].text);
            EXPECT_EQ(textColour(*run.label), c.runs[i].color);
            EXPECT_EQ(run.m_lineNum, c.runs[i].line);
            EXPECT_EQ(run.m_endX, run.label->getNextFontPosition().x);
            // With the anchor at the lower left corner, a label's position is where its run
            // starts, which the layout sums rely on.
            EXPECT_EQ(run.label->getAnchorPoint(), Vec(0, 0));
            EXPECT_EQ(run.label->getParent(), rich);
        }
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(RichTextTest, RunsOfALineFollowByAdvanceAndEarlierLinesAreRaised) {
    Ref<RichText> one = RichText::create("<#A7>Gold<#A1>Coin");
    const Label& gold = *one->m_items[0].label;
    const Label& coin = *one->m_items[1].label;
    EXPECT_EQ(gold.getPosition(), (XY{0, 0}));
    EXPECT_EQ(coin.getPosition(), (XY{one->m_items[0].m_endX, 0}));
    EXPECT_EQ(one->getContentSize(),
              Size(coin.getPositionX() + coin.getContentSize().width, gold.getContentSize().height));

    // Three lines: each earlier line higher by the first run of each line below it.
    Ref<RichText> three = RichText::create("<#A7>a<#A1>bb\n<#A7>c\nd");
    ASSERT_EQ(three->m_items.size(), 4u);
    const double hC = three->m_items[2].label->getContentSize().height;
    const double hD = three->m_items[3].label->getContentSize().height;
    // The y axis points up and the last line sits at 0. If c and d were each 30 high, d would be
    // at 0, c at 30, and a and bb at 60.
    EXPECT_EQ(three->m_items[0].label->getPosition(), (XY{0, hC + hD}));
    EXPECT_EQ(three->m_items[1].label->getPosition(), (XY{three->m_items[0].m_endX, hC + hD}));
    EXPECT_EQ(three->m_items[2].label->getPosition(), (XY{0, hD}));
    EXPECT_EQ(three->m_items[3].label->getPosition(), (XY{0, 0}));
    const Label& b = *three->m_items[1].label;
    EXPECT_FLOAT_EQ(three->getContentSize().width, b.getPositionX() + b.getContentSize().width);
    EXPECT_FLOAT_EQ(three->getContentSize().height, hC + hD + b.getContentSize().height);

    // Laying out again changes nothing.
    three->updateItemPosition();
    // The heights are worked out afresh; adding them to the current positions would put this run
    // at twice hC + hD.
    EXPECT_EQ(three->m_items[0].label->getPosition(), (XY{0, hC + hD}));
}

TEST_F(RichTextTest, ANewTextReplacesTheRunsAndAnEmptyOneLeavesNothing) {
    Ref<RichText> rich = RichText::create("<#A7>Gold\n<#A1>Coin");
    // The copy still reaches the old labels once setString has emptied m_items, so their removal
    // from the host can be checked.
    const std::vector<RichText::Run> old = rich->m_items;
    rich->setString("");
    EXPECT_TRUE(rich->m_items.empty());
    EXPECT_EQ(rich->getChildrenCount(), 0);
    EXPECT_EQ(rich->getContentSize(), Size(0, 0));
    for (const RichText::Run& run : old) {
        EXPECT_FALSE(run.label->alive());
    }
    rich->setString(42);
    ASSERT_EQ(rich->m_items.size(), 1u);
    EXPECT_EQ(rich->m_items[0].label->getString(), "42");
}

TEST_F(RichTextTest, MadeOnAPlainNodeFromNothingATextOrARecord) {
    Ref<RichText> empty = RichText::create();
    EXPECT_TRUE(empty->m_items.empty());
    EXPECT_EQ(empty->m_fontSize, 24);
    EXPECT_EQ(empty->getAnchorPoint(), Vec(0.5, 0.5));
    EXPECT_EQ(host::ObjectTable::shared().typeName(empty->handle()), "Node");

    TablePtr record = Table::make();
    record->set("text", "<#A1>Coin");
    Ref<RichText> fromRecord = RichText::create(Value(record));
    ASSERT_EQ(fromRecord->m_items.size(), 1u);
    EXPECT_EQ(fromRecord->m_items[0].label->getString(), "Coin");

    // Fading the node fades every run.
    fromRecord->setOpacity(100);
    scene->addChild(*fromRecord);
    EXPECT_EQ(fromRecord->m_items[0].label->native()->displayedOpacity(), 100);
}

TEST_F(RichTextTest, BadMarkupIsLoggedAndShownAsWhiteText) {
    Ref<RichText> open = RichText::create("Gold<#A7Coin");
    // The text before the unclosed marker keeps its own run, and everything from "<#" on is shown
    // literally.
    ASSERT_EQ(open->m_items.size(), 2u);
    EXPECT_EQ(open->m_items[1].label->getString(), "<#A7Coin");
    EXPECT_EQ(textColour(*open->m_items[1].label), kWhite);
    EXPECT_TRUE(loggedErrorContaining("without \">\""));

    Ref<RichText> unknown = RichText::create("<#Nope>Coin");
    ASSERT_EQ(unknown->m_items.size(), 1u);
    EXPECT_EQ(textColour(*unknown->m_items[0].label), kWhite);
    EXPECT_TRUE(loggedErrorContaining("no colour \"Nope\""));
}

TEST_F(RichTextTest, FitScaleShrinksALongTextAndRestoresTheNormalScaleForAShortOne) {
    Ref<RichText> rich = RichText::create("<#A7>Gold Gold<#A1>Coin Coin");
    const double wide = rich->getContentWidth();
    // The limit is half the width, so the scale becomes 0.5. It stays in force for later setString
    // calls: a text that fits returns to m_normalScale and is not enlarged, and a long one shrinks
    // again.
    rich->fitScale(wide / 2);
    EXPECT_DOUBLE_EQ(rich->getScale(), 0.5);
    EXPECT_EQ(rich->m_normalScale, 1);
    rich->setString("<#A7>Go");
    EXPECT_DOUBLE_EQ(rich->getScale(), 1);
    rich->setString("<#A7>Gold Gold<#A1>Coin Coin");
    EXPECT_DOUBLE_EQ(rich->getScale(), 0.5);
}

TEST_F(RichTextTest, TheSystemFontSettingIsTakenAtInitAndBySetStringLocal) {
    g_setting().host->set("useSystemFont", true);
    Ref<RichText> rich = RichText::create("Gold");
    EXPECT_TRUE(rich->m_isRefreshSystemFont);
    g_setting().host->set("useSystemFont", Value());
    // setString keeps the flag taken at init although the setting is now cleared; setStringLocal
    // reads the setting again, even for the same text.
    rich->setString("Coin");
    EXPECT_TRUE(rich->m_isRefreshSystemFont);
    rich->setStringLocal("Coin");
    EXPECT_FALSE(rich->m_isRefreshSystemFont);
}

}  // namespace
}  // namespace cm

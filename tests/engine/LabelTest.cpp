// Labels of the three font kinds and frame-font labels, over the build's fonts.

#include "engine/Label.h"

#include <gtest/gtest.h>

#include "engine/LabelFixture.h"
#include "engine/LabelFrame.h"
#include "host/FrameFontLabel.h"
#include "host/Label.h"

namespace cm {
namespace {

// Adds nothing to Label; it exists to show that the template argument of a maker decides the
// wrapper's class.
struct Caption : Label {};

struct LabelTest : test::LabelFixture {
    // Reaches the host label behind a wrapper, where fonts, colours and effects can be read. It
    // dereferences without a check, so the wrapper must stand for a host::Label.
    static host::Label& hostOf(const Label& label) { return *label.nativeAs<host::Label>(); }
};

TEST_F(LabelTest, MakersGiveWrappersOfTheClassTheyAreCalledFor) {
    Ref<Caption> caption = Label::createNormalTTF<Caption>("金币");
    EXPECT_EQ(caption->nodeClass(), &classOf<Caption>());
    // The registry holds the very object the maker returned, found by its handle.
    EXPECT_EQ(objectRegistry().at(caption->handle()), caption);
    EXPECT_EQ(hostOf(*caption).fontPath(), Label::kNormalFont);
    EXPECT_EQ(hostOf(*caption).fontSize(), 24);

    Ref<Label> editor = Label::createEditorTTF("x", 30);
    EXPECT_EQ(editor->nodeClass(), &classOf<Label>());
    EXPECT_EQ(hostOf(*editor).fontPath(), Label::kEditorFont);
    EXPECT_EQ(hostOf(*editor).fontSize(), 30);

    Ref<Label> system = Label::createWithSystemFont("x", 20, "Arial");
    // A system font is marked by a fixed path, and its real name is kept separately, which is why
    // it can be changed alone below.
    EXPECT_EQ(hostOf(*system).fontPath(), host::Label::kSystemFont);
    EXPECT_EQ(hostOf(*system).systemFontName(), "Arial");
    system->setSystemFontName("Helvetica");
    EXPECT_EQ(hostOf(*system).systemFontName(), "Helvetica");

    // The text is the number 120, shown as three digits, hence three advances of width.
    Ref<Label> bitmap = Label::createWithBMFont(frameFont + ".fnt", 120);
    EXPECT_TRUE(hostOf(*bitmap).isBitmapFont());
    EXPECT_EQ(bitmap->getContentSize().width, 3 * cm::testing::kFixtureAdvance);
    EXPECT_TRUE(errors.empty());
}

// Nodes created straight in the scene graph have no wrapper yet; castNode() has to pick the class
// entered for each host type.
TEST_F(LabelTest, HostMadeLabelsAreWrappedInTheirEnteredClasses) {
    host::Handle text = graph().create<host::Label>().handle();
    host::Handle frame = graph().create<host::FrameFontLabel>().handle();
    EXPECT_NE(std::dynamic_pointer_cast<Label>(Node::castNode(text)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<LabelFrame>(Node::castNode(frame)), nullptr);
    EXPECT_EQ(classOf<Label>().className, "Label");
    EXPECT_EQ(classOf<LabelFrame>().className, "LabelFrame");
}

// Numbers, text and big integers are shown in their text form, and nil is shown as the word "nil"
// and not as an empty label.
TEST_F(LabelTest, TextsShowTheTextFormOfAnyValue) {
    Ref<Label> label = Label::createNormalTTF(7);
    EXPECT_EQ(label->getString(), "7");
    const struct {
        Value value;
        const char* shown;
    } cases[] = {{3, "3"}, {2.5, "2.5"}, {"金币", "金币"}, {BigInt("1500"), "1500"}, {Value(), "nil"}};
    for (const auto& c : cases) {
        label->setString(c.value);
        EXPECT_EQ(label->getString(), c.shown);
    }
    Ref<LabelFrame> frame = LabelFrame::create(frameFont, 12.5);
    EXPECT_EQ(frame->nativeAs<host::FrameFontLabel>()->string(), "12.5");
}

TEST_F(LabelTest, SetStringWrapsAtTheLineWidthWhenOneIsGiven) {
    Ref<Label> label = Label::createNormalTTF("Gold Gold Gold");
    const double oneLine = label->getContentSize().height;
    label->setString("Gold Gold Gold", 80);
    EXPECT_GT(hostOf(*label).lineCount(), 1);
    // Without a width the earlier one holds.
    label->setString("Gold Gold Gold Gold");
    // The width of 80 from the call before still applies, so the longer text takes more than one
    // and a half times the height of a single line.
    EXPECT_GT(label->getContentSize().height, oneLine * 1.5);
    const XY next = label->getNextFontPosition();
    EXPECT_GT(next.x, 0);
    EXPECT_LE(next.x, 80);
}

// The limit is three times the width of "G". At scale 2, "G" takes two of those three widths, so
// the scale stays 2. The long text is wider than the limit and gets limit / width as its scale.
// The normal scale is remembered apart from the one shown, so the short text set last goes back to
// 2.
TEST_F(LabelTest, FitScaleHoldsTheLabelWithinItsWidthFromItsNormalScale) {
    Ref<Label> label = Label::createNormalTTF("Gold Gold Gold");
    const double wide = label->getContentSize().width;
    label->setString("G");
    const double narrow = label->getContentSize().width;
    label->setScale(2);
    // Fits at twice its size: the normal scale stays.
    label->fitScale(narrow * 3);
    EXPECT_EQ(label->m_normalScale, 2);
    EXPECT_DOUBLE_EQ(label->getScale(), 2);
    // A text too wide is shown exactly the width wide.
    label->setString("Gold Gold Gold");
    EXPECT_NEAR(label->getContentSize().width * label->getScale(), narrow * 3, 1e-3);
    EXPECT_NEAR(label->getScale(), narrow * 3 / wide, 1e-6);
    // A later text that fits returns to the normal scale.
    label->setString(1);
    EXPECT_DOUBLE_EQ(label->getScale(), 2);
    EXPECT_EQ(label->m_fitWidth, narrow * 3);
}

TEST_F(LabelTest, EffectDefaultsDrawAsTheirExplicitValues) {
    auto pixels = [](const Label& l) { return l.nativeAs<host::Label>()->texture()->pixels(); };
    // Draws the same text twice, once with the wrapper's defaults and once with values spelled out
    // on the host label, then compares size and pixels. A changed default shows up here as a
    // difference.
    auto sameAs = [&](auto style, auto explicitStyle) {
        Ref<Label> a = Label::createNormalTTF("Go");
        Ref<Label> b = Label::createNormalTTF("Go");
        style(*a);
        explicitStyle(hostOf(*b));
        EXPECT_EQ(a->getContentSize(), b->getContentSize());
        EXPECT_EQ(pixels(*a), pixels(*b));
    };
    sameAs([](Label& l) { l.enableShadow(); },
           [](host::Label& l) {
               l.enableShadow({110, 110, 110, 255}, {2, -2}, 0);
           });
    sameAs([](Label& l) { l.enableOutline(); }, [](host::Label& l) { l.enableOutline({0, 0, 0, 255}, 1); });
    sameAs([](Label& l) { l.enableGlow(); }, [](host::Label& l) { l.enableGlow({0, 0, 0, 255}); });
    // The shadow lies below and to the right: the box grows by its offset.
    Ref<Label> plain = Label::createNormalTTF("Go");
    Ref<Label> shadowed = Label::createNormalTTF("Go");
    shadowed->enableShadow();
    // The default shadow offset is (2, -2) with no blur, so the box gains two units each way.
    EXPECT_EQ(shadowed->getContentSize().width, plain->getContentSize().width + 2);
    EXPECT_EQ(shadowed->getContentSize().height, plain->getContentSize().height + 2);
}

TEST_F(LabelTest, ColoursReachTheTextWithFullAlphaAlsoThroughNodeCalls) {
    Ref<Label> label = Label::createNormalTTF("Go");
    label->setColor(10, 20, 30);
    EXPECT_EQ(hostOf(*label).textColor(), (host::Color4B{10, 20, 30, 255}));
    // The calls go through a Node reference to show that they still reach the text colour and not
    // the colour of the node.
    Node& node = *label;
    node.setColorByID("A7");
    EXPECT_EQ(hostOf(*label).textColor(), (host::Color4B{255, 0, 0, 255}));
    node.setColorHex("#00ff00");
    EXPECT_EQ(hostOf(*label).textColor(), (host::Color4B{0, 255, 0, 255}));
    // The node's own colour stays white.
    EXPECT_EQ(label->getColor(), Color(255, 255, 255, 255));
}

// One table serves both directions: left and top are 0, center is 1, right and bottom are 2. A
// name outside it gives nullopt, and what happens then depends on the maker.
TEST_F(LabelTest, AlignmentNamesAndTheLetterQuery) {
    EXPECT_EQ(Label::alignment("left"), 0);
    EXPECT_EQ(Label::alignment("top"), 0);
    EXPECT_EQ(Label::alignment("center"), 1);
    EXPECT_EQ(Label::alignment("right"), 2);
    EXPECT_EQ(Label::alignment("bottom"), 2);
    EXPECT_EQ(Label::alignment("middle"), std::nullopt);
    // Outside the table: 0 for TrueType, a logged error for a bitmap font.
    Label::createNormalTTF("x", 24, false, "middle");
    EXPECT_TRUE(errors.empty());
    Label::createWithBMFont(frameFont + ".fnt", 1, "middle");
    EXPECT_TRUE(loggedErrorContaining("no alignment \"middle\""));

    EXPECT_TRUE(Label::hasLetter("金币 Gold"));
    EXPECT_TRUE(Label::hasLetter(123));
    // The text is one four-byte UTF-8 character that the build's fonts have no glyph for.
    EXPECT_FALSE(Label::hasLetter("\xF0\x97\x80\x80"));  // a Tangut sign
}

TEST_F(LabelTest, FrameFontLabelsSwitchFontsAndTurnYuanIntoY) {
    Ref<LabelFrame> label = LabelFrame::create(frameFont, "2019");
    // The reference stays in use across the font changes below, so setFontName() has to change
    // this host label and not swap it for another.
    host::FrameFontLabel& shown = *label->nativeAs<host::FrameFontLabel>();
    EXPECT_EQ(shown.fontName(), frameFont);
    EXPECT_EQ(label->getContentSize().width, 4 * cm::testing::kFixtureAdvance);
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {{"1元", "1y"}, {"元元9", "yy9"}, {"12", "12"}, {"金元宝", "金y宝"}, {"", ""}};
    for (const auto& c : cases) {
        label->setStringCN(c.given);
        EXPECT_EQ(shown.string(), c.shown);
    }
    // A font that cannot be found is logged and leaves the label showing a placeholder; setting a
    // good font again brings it back.
    label->setFontName(dir.path() + "Nowhere");
    EXPECT_TRUE(shown.showsPlaceholder());
    EXPECT_TRUE(loggedErrorContaining("Nowhere.fnt"));
    label->setFontName(frameFont);
    EXPECT_FALSE(shown.showsPlaceholder());
}

}  // namespace
}  // namespace cm

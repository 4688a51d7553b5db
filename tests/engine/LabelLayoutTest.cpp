// Text in layout files: the Label and LabelFrame kinds, and RichText named as a custom class.

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/LabelFrame.h"
#include "engine/LayoutLoader.h"
#include "engine/RichText.h"
#include "engine/SpriteFixture.h"
#include "host/FrameFontLabel.h"
#include "host/Label.h"
#include "support/FrameFontFixture.h"

namespace cm::test {
namespace {

// The three modules are loaded before any layout is read, so that the node kinds and the class
// name used in it are known.
struct LabelLayoutTest : SpriteFixture {
    LabelLayoutTest() {
        loadLabelModule();
        loadLabelFrameModule();
        loadRichTextModule();
        // The folder has to exist before the font is written into it; the layout then names the
        // font as Fonts/Digits.
        std::filesystem::create_directories(assets.file("Fonts"));
        cm::testing::writeFrameFont(assets.file("Fonts/"), "Digits");
    }
};

TEST_F(LabelLayoutTest, TextNodesOfALayoutAreWrappedInTheirClasses) {
    writeFile("Layout/Texts.layout", R"({"root": {"type": "Node", "name": "Scene", "children": [
        {"type": "Label", "name": "title", "text": "金币 Gold", "fontSize": 30},
        {"type": "Label", "name": "plain", "text": "x"},
        {"type": "LabelFrame", "name": "gold", "text": "120", "font": "Fonts/Digits"},
        {"type": "Node", "name": "note", "class": "RichText"}
    ]}})");
    const Ref<Node> root = createFromCSFile("Layout/Texts");
    ASSERT_TRUE(errors.empty()) << errors.front();

    const Ref<Label> title = root->childAs<Label>("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->getString(), "金币 Gold");
    EXPECT_EQ(title->nativeAs<host::Label>()->fontSize(), 30);
    EXPECT_EQ(title->nativeAs<host::Label>()->fontPath(), Label::kNormalFont);
    // This label gives no fontSize in the layout and gets 24.
    EXPECT_EQ(root->childAs<Label>("plain")->nativeAs<host::Label>()->fontSize(), 24);

    const Ref<LabelFrame> gold = root->childAs<LabelFrame>("gold");
    ASSERT_TRUE(gold);
    // The text "120" is three glyphs, each one advance wide.
    EXPECT_EQ(gold->getContentSize().width, 3 * cm::testing::kFixtureAdvance);
    // The yuan sign is replaced by the letter y, so "9元" is stored as "9y".
    gold->setStringCN("9元");
    EXPECT_EQ(gold->nativeAs<host::FrameFontLabel>()->string(), "9y");

    // The custom node's init ran without arguments: no runs yet, the rich text's own set-up.
    const Ref<RichText> note = root->childAs<RichText>("note");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->m_items.empty());
    EXPECT_EQ(note->getAnchorPoint(), Vec(0.5, 0.5));
    // The tag sets the colour of the text that follows and makes no item of its own, so one run
    // results.
    note->setString("<#A7>Go");
    EXPECT_EQ(note->m_items.size(), 1u);
}

}  // namespace
}  // namespace cm::test

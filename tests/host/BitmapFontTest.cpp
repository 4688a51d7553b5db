// Bitmap fonts: the BMFont text reader, text layout, and the nodes that draw them (frame-font labels
// and bitmap-font text labels), over a font the fixture writes at run time.

#include "host/BitmapFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "host/DrawList.h"
#include "host/FrameFontLabel.h"
#include "host/Label.h"
#include "host/Scene.h"
#include "support/FrameFontFixture.h"
#include "support/HostFixture.h"
#include "support/TempDir.h"

namespace cm::host {
namespace {

using cm::testing::frameFontText;
using cm::testing::kFixtureAdvance;
using cm::testing::kFixtureKerning11;
using cm::testing::kFixtureLineHeight;

// A parse failure is reported in the calling test, which then goes on with an empty font instead
// of dereferencing an empty optional.
BitmapFont fixtureFont() {
    std::string error;
    std::optional<BitmapFont> font = BitmapFont::parse(frameFontText("Digits"), &error);
    EXPECT_TRUE(font) << error;
    return font ? *font : BitmapFont{};
}

TEST(BitmapFontParse, ReadsTheFieldsItUsesAndSkipsTheRest) {
    // The text mixes forms the reader must accept: a line ending in CR LF, quoted and bare values,
    // a file name with a blank, pages out of order, an empty line and an unknown tag.
    const std::string text =
        "info face=\"Gold Num\" size=-40 unicode=1\r\n"
        "common lineHeight=44 base=36 scaleW=128 scaleH=64 pages=2 packed=0 alphaChnl=1\n"
        "page id=1 file=\"b page.png\"\n"
        "page id=0 file=a.png\n"
        "\n"
        "chars count=2\n"
        "char id=48 x=3 y=4 width=20 height=30 xoffset=-2 yoffset=5 xadvance=22 page=1 chnl=15\n"
        "char id=20803 x=0 y=0 width=0 height=0 xadvance=30\n"
        "kerning first=48 second=20803 amount=-3\n"
        "someday tag=unknown\n";
    std::string error;
    const std::optional<BitmapFont> font = BitmapFont::parse(text, &error);
    ASSERT_TRUE(font) << error;
    // The file says -40; the sign is dropped.
    EXPECT_EQ(font->size(), 40);
    EXPECT_EQ(font->lineHeight(), 44);
    EXPECT_EQ(font->base(), 36);
    // Pages are ordered by their id, not by their place in the text, so glyph pages can index this
    // list.
    EXPECT_EQ(font->pages(), (std::vector<std::string>{"a.png", "b page.png"}));
    ASSERT_EQ(font->glyphCount(), 2u);
    const BitmapGlyph* zero = font->glyph(U'0');
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->x, 3);
    EXPECT_EQ(zero->height, 30);
    EXPECT_EQ(zero->xOffset, -2);
    EXPECT_EQ(zero->xAdvance, 22);
    EXPECT_EQ(zero->page, 1);
    // Character 20803 is 元. Its line names no page, which means page 0.
    EXPECT_EQ(font->glyph(U'元')->page, 0);
    EXPECT_EQ(font->kerning(U'0', U'元'), -3);
    // Kerning belongs to the ordered pair: the reverse of a listed pair has none.
    EXPECT_EQ(font->kerning(U'元', U'0'), 0);
    EXPECT_EQ(font->glyph(U'1'), nullptr);
}

TEST(BitmapFontParse, RefusesWhatItCannotUseAndSaysWhere) {
    const std::string common =
        "common lineHeight=10 base=8 scaleW=32 scaleH=32 pages=1\npage id=0 file=p.png\n";
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "no common line"},
        {"no page", "common lineHeight=10\n", "no page"},
        {"no line height", "common base=8\npage id=0 file=p.png\n", "line 1: common line: no lineHeight"},
        {"zero line height", "common lineHeight=0\npage id=0 file=p.png\n", "line 1"},
        {"word for a number", common + "char id=48 x=a y=0 width=1 height=1 xadvance=1\n",
         "line 3: char line: x=a"},
        {"number with a tail", common + "char id=48 x=1px y=0 width=1 height=1 xadvance=1\n", "x=1px"},
        {"huge number", common + "char id=48 x=99999999999 y=0 width=1 height=1 xadvance=1\n",
         "is no number"},
        {"open quote", "common lineHeight=10\npage id=0 file=\"p.png\n", "line 2: a quoted value"},
        {"negative size", common + "char id=48 x=0 y=0 width=-1 height=1 xadvance=1\n", "negative rectangle"},
        {"outside the page", common + "char id=48 x=30 y=0 width=4 height=1 xadvance=1\n",
         "outside its page"},
        {"no such page", common + "char id=48 x=0 y=0 width=1 height=1 xadvance=1 page=3\n", "page 3"},
        {"no code point", common + "char id=-1 x=0 y=0 width=1 height=1 xadvance=1\n", "no code point"},
        {"page twice", common + "page id=0 file=q.png\n", "page id 0 twice"},
        {"page gap", "common lineHeight=10\npage id=1 file=p.png\n", "page 0 is missing"},
        {"page count", "common lineHeight=10 pages=2\npage id=0 file=p.png\n", "2 pages declared"},
        {"page without file", "common lineHeight=10\npage id=0 file=\"\"\n", "without a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(BitmapFont::parse(c.text, &error));
        // Only a part of the message is compared, so a case pins the place and the cause and
        // leaves the rest of the wording free.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(BitmapFontLayout, GlyphsFollowByAdvanceAndKerningOnLinesFromTheTop) {
    const BitmapFont font = fixtureFont();
    const BitmapFont::Layout one = font.layout("12");
    EXPECT_EQ(one.lines, 1);
    EXPECT_EQ(one.size, (Size2{2.0f * kFixtureAdvance, kFixtureLineHeight}));
    ASSERT_EQ(one.glyphs.size(), 2u);
    // xoffset 1; yoffset 1 and height 14 leave one unit below the glyph on a 16-unit line.
    EXPECT_EQ(one.glyphs[0].origin, (Vec2{1, 1}));
    EXPECT_EQ(one.glyphs[1].origin, (Vec2{1 + kFixtureAdvance, 1}));
    EXPECT_EQ(one.next, (Vec2{2.0f * kFixtureAdvance, 0}));

    const BitmapFont::Layout kerned = font.layout("11");
    // The pair's kerning is added to the advance, so it shifts the second glyph and changes the
    // line's width by the same amount.
    EXPECT_EQ(kerned.glyphs[1].origin.x, 1 + kFixtureAdvance + kFixtureKerning11);
    EXPECT_EQ(kerned.size.width, 2 * kFixtureAdvance + kFixtureKerning11);

    const BitmapFont::Layout two = font.layout("2\n22");
    EXPECT_EQ(two.lines, 2);
    EXPECT_EQ(two.size, (Size2{2.0f * kFixtureAdvance, 2.0f * kFixtureLineHeight}));
    // The y axis points up from the bottom of the text, so the first of two lines sits one line
    // height above the last.
    EXPECT_EQ(two.glyphs[0].origin.y, 1 + kFixtureLineHeight);
    EXPECT_EQ(two.glyphs[1].origin.y, 1);
    // The next position is the end of the last line, where following text would go on, not the end
    // of the widest line.
    EXPECT_EQ(two.next, (Vec2{2.0f * kFixtureAdvance, 0}));

    const BitmapFont::Layout empty = font.layout("");
    // Empty text has no line at all, and so no height either.
    EXPECT_EQ(empty.lines, 0);
    EXPECT_EQ(empty.size, (Size2{}));
    EXPECT_TRUE(empty.glyphs.empty());
}

TEST(BitmapFontLayout, WrapsAtBlanksOrLettersAlignsAndRecordsMissingLetters) {
    const BitmapFont font = fixtureFont();
    // "12 34" in a line of 3 advances: the blank breaks it.
    const BitmapFont::Layout words = font.layout("12 34", 3 * kFixtureAdvance);
    EXPECT_EQ(words.lines, 2);
    // The blank at the break counts towards neither line, so both lines are two advances wide and
    // only the four digits give glyphs.
    EXPECT_EQ(words.size.width, 2 * kFixtureAdvance);
    EXPECT_EQ(words.glyphs.size(), 4u);
    EXPECT_EQ(words.glyphs[2].origin, (Vec2{1, 1}));
    // Without a blank it breaks before the letter that does not fit.
    const BitmapFont::Layout letters = font.layout("12345", 2 * kFixtureAdvance);
    // Two digits fit on a line, giving 12, 34 and 5. The fifth glyph therefore starts the bottom
    // line.
    EXPECT_EQ(letters.lines, 3);
    EXPECT_EQ(letters.glyphs[4].origin, (Vec2{1, 1}));

    const BitmapFont::Layout centred = font.layout("222\n2", 0, 1);
    // Against a widest line of three advances the single digit has two to spare. Centring puts one
    // of them in front of it, and right alignment below puts both.
    EXPECT_EQ(centred.glyphs[3].origin.x, 1 + kFixtureAdvance);
    const BitmapFont::Layout right = font.layout("222\n2", 0, 2);
    EXPECT_EQ(right.glyphs[3].origin.x, 1 + 2 * kFixtureAdvance);
    // The next position includes the shift of the alignment: two advances of shift and one of the
    // digit make three.
    EXPECT_EQ(right.next, (Vec2{3.0f * kFixtureAdvance, 0}));

    const BitmapFont::Layout missing = font.layout("1元2");
    // A letter the font lacks is reported, draws nothing and takes no width, so its neighbours
    // close up.
    EXPECT_EQ(missing.glyphs.size(), 2u);
    EXPECT_EQ(missing.missing, std::vector<char32_t>{U'元'});
    EXPECT_EQ(missing.size.width, 2 * kFixtureAdvance);
}

struct FrameFontLabelTest : testing::HostFixture {
    cm::test::TempDir dir;
    // Initialised from the folder, so it must stay declared after it. It holds the font's path
    // without the ".fnt" ending, the form that setFontName takes.
    std::string font = cm::testing::writeFrameFont(dir.path(), "Digits");

    FrameFontLabel& label(const std::string& fontName, const std::string& text) {
        FrameFontLabel& l = graph.create<FrameFontLabel>();
        l.setFontName(fontName);
        l.setString(text);
        return l;
    }
    size_t errorsContaining(std::string_view text) const {
        return static_cast<size_t>(std::count_if(errors.begin(), errors.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    // Builds a draw list with the node as its root, so a node can be checked for what it draws
    // without being on a scene.
    static size_t quads(Node& node) {
        DrawList list;
        list.build(&node);
        return list.quadCount();
    }
};

TEST_F(FrameFontLabelTest, DrawsOneQuadPerGlyphFromItsPage) {
    FrameFontLabel& l = label(font, "2019");
    EXPECT_FALSE(l.showsPlaceholder());
    EXPECT_EQ(l.contentSize(), (Size2{4.0f * kFixtureAdvance, kFixtureLineHeight}));
    EXPECT_EQ(l.anchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(quads(l), 4u);
    // The blank has no picture.
    l.setString("1 1");
    EXPECT_EQ(quads(l), 2u);
    // The blank still takes its advance: three advances wide with only two quads.
    EXPECT_EQ(l.contentSize().width, 3 * kFixtureAdvance);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FrameFontLabelTest, AMissingFontShowsThePlaceholderAndIsLoggedOnce) {
    // Two labels ask for the same absent font, so the count below shows that the failure is
    // remembered per font and not per label.
    FrameFontLabel& first = label(dir.path() + "Nowhere", "123");
    FrameFontLabel& second = label(dir.path() + "Nowhere", "1");
    EXPECT_TRUE(first.showsPlaceholder());
    EXPECT_TRUE(second.showsPlaceholder());
    // The placeholder's size follows the text, so a layout keeps roughly its proportions without
    // the font, although the whole text is drawn as a single quad.
    EXPECT_GT(first.contentSize().width, second.contentSize().width);
    EXPECT_EQ(quads(first), 1u);
    EXPECT_EQ(errorsContaining("Nowhere.fnt"), 1u);

    // Switching to a font that loads draws it.
    first.setFontName(font);
    // The text set while the font was missing is kept and is laid out with the new font.
    EXPECT_FALSE(first.showsPlaceholder());
    EXPECT_EQ(quads(first), 3u);
}

TEST_F(FrameFontLabelTest, AFontWithoutItsPageOrNotAFontIsRefused) {
    std::ofstream(dir.file("Broken.fnt")) << "common lineHeight=oops\n";
    // This description can be read, but the image it names does not exist. A font is usable only
    // with its pages, so it is refused like the malformed one.
    std::ofstream(dir.file("Pageless.fnt")) << "common lineHeight=10\npage id=0 file=\"gone.png\"\n";
    EXPECT_TRUE(label(dir.path() + "Broken", "1").showsPlaceholder());
    EXPECT_TRUE(label(dir.path() + "Pageless", "1").showsPlaceholder());
    EXPECT_TRUE(loggedErrorContaining("lineHeight=oops is no number"));
    EXPECT_TRUE(loggedErrorContaining("its page \"gone.png\""));
}

TEST_F(FrameFontLabelTest, ALetterTheFontLacksIsLoggedOncePerFont) {
    FrameFontLabel& l = label(font, "1a2");
    EXPECT_EQ(l.contentSize().width, 2 * kFixtureAdvance);
    l.setString("a3");
    // Called for its effect: asking for the size makes the label lay out the new text, and with it
    // meet the missing letter a second time before the log is counted.
    l.contentSize();
    EXPECT_EQ(errorsContaining("no glyph"), 1u);
    EXPECT_EQ(errorsContaining("U+0061"), 1u);
}

TEST_F(FrameFontLabelTest, ATextLabelWithABitmapFontLaysOutByItsLineWidthAndAlignment) {
    Label& l = graph.create<Label>();
    // Unlike the frame-font label, this one takes the file name with its ending.
    l.setBitmapFont(font + ".fnt");
    l.setString("12 34");
    l.setMaxLineWidth(3 * kFixtureAdvance);
    l.setAlignment(TextHAlign::Right);
    EXPECT_TRUE(l.isBitmapFont());
    EXPECT_FALSE(l.showsPlaceholder());
    EXPECT_EQ(l.lineCount(), 2);
    // Wrapped at the blank into two lines of two digits, so the width is two advances and not the
    // three that the line width allows.
    EXPECT_EQ(l.contentSize(), (Size2{2.0f * kFixtureAdvance, 2.0f * kFixtureLineHeight}));
    EXPECT_EQ(l.nextFontPosition(), (Vec2{2.0f * kFixtureAdvance, 0}));
    EXPECT_EQ(quads(l), 4u);

    // The image offset moves every glyph's rectangle on its page, not the glyph on screen.
    auto firstCorner = [&](Vec2 offset) {
        Label& shifted = graph.create<Label>();
        shifted.setBitmapFont(font + ".fnt", offset);
        shifted.setString("0");
        DrawList list;
        list.build(&shifted);
        return list.vertices().at(0);
    };
    const Vertex plain = firstCorner({}), moved = firstCorner({12, 1});
    const float pageWidth = 12 * 12, pageHeight = 16;
    // Texture coordinates are shares of the page: 12 units on a page 144 wide move u by 1/12, and
    // 1 unit on a height of 16 moves v by 1/16.
    EXPECT_FLOAT_EQ(moved.u - plain.u, 12 / pageWidth);
    EXPECT_FLOAT_EQ(moved.v - plain.v, 1 / pageHeight);
    EXPECT_EQ(moved.x, plain.x);
    EXPECT_EQ(moved.y, plain.y);

    Label& missing = graph.create<Label>();
    missing.setBitmapFont(dir.file("Nowhere.fnt"));
    missing.setString("12");
    EXPECT_TRUE(missing.showsPlaceholder());
    // Even without its font the label keeps a width, so it still takes up room in a layout.
    EXPECT_GT(missing.contentSize().width, 0);
    EXPECT_TRUE(loggedErrorContaining("Nowhere.fnt"));
}

}  // namespace
}  // namespace cm::host

// Text nodes over the build's fonts: "Fonts/Normal.ttf" (CJK) with "Fonts/Latin.ttf" for Latin.

#include "host/Label.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/DrawList.h"
#include "host/GlyphAtlas.h"
#include "support/HostFixture.h"

namespace cm::host {
namespace {

// Makes labels in the fixture's node graph, all with the normal font unless a test changes it, so
// that sizes of different labels can be compared with each other.
struct LabelTest : testing::HostFixture {
    Label& label(const std::string& text, int size = 24) {
        Label& l = graph.create<Label>();
        l.setFont(std::string(Label::kNormalFont), size);
        l.setString(text);
        return l;
    }
};

TEST_F(LabelTest, ChineseAndLatinTextBothTakeRoomAndDraw) {
    // One text for each font alone and one that needs both within a line.
    for (const char* text : {"金币", "Gold 123", "金币 Gold"}) {
        SCOPED_TRACE(text);
        Label& l = label(text);
        EXPECT_FALSE(l.showsPlaceholder());
        EXPECT_GT(l.contentSize().width, 24);
        EXPECT_GE(l.contentSize().height, 24);
        EXPECT_EQ(l.lineCount(), 1);
        ASSERT_NE(l.texture(), nullptr);
        // Some pixel is covered.
        bool inked = false;
        // Starts at index 3 and steps by 4 to read only the alpha byte of each pixel. Asking for
        // more than 128 means a solid part of a stroke and not just a faint edge.
        for (size_t i = 3; i < l.texture()->pixels().size() && !inked; i += 4) {
            inked = l.texture()->pixels()[i] > 128;
        }
        EXPECT_TRUE(inked);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(LabelTest, GlyphQueryCountsTheFallbackFont) {
    FontCache& fonts = graph.fonts();
    const std::string normal(Label::kNormalFont);
    EXPECT_TRUE(fonts.providesGlyphs(normal, "金币"));
    // The newline has no glyph to draw and must not make the font count as lacking one.
    EXPECT_TRUE(fonts.providesGlyphs(normal, "Gold 99\n"));
    EXPECT_FALSE(fonts.providesGlyphs(normal, "\xF0\x97\x80\x80"));  // a Tangut sign, in neither font
    EXPECT_FALSE(fonts.providesGlyphs("Fonts/Missing.ttf", "a"));
    // Runs change font where the glyphs do.
    const auto runs = fonts.runs(normal, 24, "金币Gold金");
    // The runs are "金币", "Gold" and "金": the text goes back to the first font after the Latin
    // word, and the two equal-font pieces stay apart to keep the order.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "Gold");
    EXPECT_EQ(runs[1].font, FontCache::kLatinFallback);
}

TEST_F(LabelTest, LinesBreakAtNewlinesAndAtTheLineWidth) {
    Label& one = label("Gold");
    // One line's height is measured rather than written down, so the test does not depend on the
    // font's own metrics.
    const float lineHeight = one.contentSize().height;

    Label& two = label("Gold\nGold");
    EXPECT_EQ(two.lineCount(), 2);
    EXPECT_FLOAT_EQ(two.contentSize().height, 2 * lineHeight);

    // Words move to the next line whole.
    Label& words = label("one two three four");
    const float full = words.contentSize().width;
    words.setMaxLineWidth(full * 0.6f);
    // At six tenths of the full width the four words cannot stay on one line, and the size read
    // afterwards is that of the wrapped text.
    EXPECT_EQ(words.lineCount(), 2);
    EXPECT_LE(words.contentSize().width, full * 0.6f);

    // Text without spaces breaks between characters.
    Label& cjk = label("金币金币金币金币");
    const float cjkFull = cjk.contentSize().width;
    // Half of eight equal characters is room for four; the extra pixel keeps rounding from pushing
    // the fourth one down.
    cjk.setMaxLineWidth(cjkFull / 2 + 1);
    EXPECT_EQ(cjk.lineCount(), 2);

    // A long paragraph fills every line greedily: three words a line, none left over.
    const float three = label("gold gold gold").contentSize().width;
    std::string many;
    for (int i = 0; i < 300; ++i) {
        many += i ? " gold" : "gold";
    }
    Label& longText = label(many);
    // 300 words at three a line give exactly 100 lines. The extra pixel again only absorbs
    // rounding, as it is far too little for a fourth word.
    longText.setMaxLineWidth(three + 1);
    EXPECT_EQ(longText.lineCount(), 100);

    // A width below one character still makes progress: one character a line.
    Label& narrow = label("金币金");
    narrow.setMaxLineWidth(1);
    EXPECT_EQ(narrow.lineCount(), 3);
}

TEST_F(LabelTest, DimensionsFixTheBoxAndAlignmentPlacesTheNextGlyph) {
    Label& l = label("ab");
    // With the text at the left edge, the place for the next glyph equals the width of the text so
    // far.
    const float natural = l.nextFontPosition().x;
    EXPECT_NEAR(natural, l.contentSize().width, 1);
    l.setDimensions({200, 100});
    EXPECT_EQ(l.contentSize(), (Size2{200, 100}));
    // Fixed dimensions change the box, not the text: the line still starts at the left until the
    // alignment is set.
    EXPECT_NEAR(l.nextFontPosition().x, natural, 1);
    l.setAlignment(TextHAlign::Right, TextVAlign::Bottom);
    // A line set to the right ends at the box edge, x = 200, and since y points up, the bottom is
    // near 0.
    EXPECT_NEAR(l.nextFontPosition().x, 200, 1);
    EXPECT_NEAR(l.nextFontPosition().y, 0, 1);
    l.setAlignment(TextHAlign::Center, TextVAlign::Top);
    // Centred text starts at 100 - natural / 2 and so ends at 100 + natural / 2; a text 30 wide
    // would run from 85 to 115.
    EXPECT_NEAR(l.nextFontPosition().x, 100 + natural / 2, 1);
}

TEST_F(LabelTest, EffectsWidenTheBoxAndEmptyTextHasNone) {
    Label& plain = label("Gold");
    Label& outlined = label("Gold");
    outlined.enableOutline({0, 0, 0, 255}, 3);
    // An outline of 3 adds its width on both sides, 6 in all, while the shadow below moves one way
    // only and adds its offset of 2 once.
    EXPECT_FLOAT_EQ(outlined.contentSize().width, plain.contentSize().width + 6);
    Label& shadowed = label("Gold");
    shadowed.enableShadow({110, 110, 110, 255}, {2, -2});
    EXPECT_FLOAT_EQ(shadowed.contentSize().height, plain.contentSize().height + 2);
    shadowed.disableEffects();
    EXPECT_EQ(shadowed.contentSize(), plain.contentSize());

    Label& empty = label("");
    EXPECT_EQ(empty.contentSize(), (Size2{0, 0}));
    // Without text there is nothing to draw, so callers have to expect a null texture.
    EXPECT_EQ(empty.texture(), nullptr);
    // A new text re-lays out before the size is read.
    empty.setString("金");
    EXPECT_GT(empty.contentSize().width, 0);
}

TEST_F(LabelTest, AFontFileThatIsNoFontShowsThePlaceholder) {
    const auto path =
        std::filesystem::temp_directory_path() / ("cm_bad_font_" + std::to_string(getpid()) + ".ttf");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // label opens it.
    std::ofstream(path) << "not a font";
    Label& l = label("abc");
    l.setFont(path.string(), 20);
    EXPECT_TRUE(l.showsPlaceholder());
    EXPECT_TRUE(loggedErrorContaining(path.string()));
    std::filesystem::remove(path);
}

// The text as UTF-8 of `count` CJK ideographs from U+4E00 on.
std::string ideographs(int count) {
    std::string text;
    for (char32_t cp = 0x4E00; cp < 0x4E00 + static_cast<char32_t>(count); ++cp) {
        // Builds the three-byte UTF-8 form, which fits only code points from U+0800 to U+FFFF.
        // U+4E00 gives 0xE0 | 4 = E4, then 0x80 | 0x38 = B8, then 80.
        text += static_cast<char>(0xE0 | (cp >> 12));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return text;
}

TEST_F(LabelTest, TextOfEveryFontSizeColourAndEffectDrawsInOneBatchOfOnePage) {
    Node& root = graph.create<Node>();
    root.addChild(label("金币 Gold"));
    Label& red = label("123", 40);
    red.setTextColor({255, 0, 0, 255});
    red.enableOutline({0, 0, 0, 255}, 2);
    red.enableShadow({0, 0, 0, 128});
    root.addChild(red);
    Label& glowing = label("Gold", 18);
    glowing.enableGlow({255, 255, 0, 255});
    root.addChild(glowing);
    DrawList list;
    list.build(&root);
    const GlyphAtlas& atlas = graph.fonts().atlas();
    ASSERT_EQ(atlas.pageCount(), 1u);
    // A new batch is needed when the texture changes. Colours and effects sit in the vertices, so
    // a single shared page keeps all of this in one batch.
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].texture, atlas.page(0).get());

    // Glyphs are rendered once: the same text again adds nothing to the page.
    const std::vector<uint8_t> page = atlas.page(0)->pixels();
    root.addChild(label("Gold 金币"));
    list.build(&root);
    EXPECT_EQ(atlas.page(0)->pixels(), page);
    EXPECT_TRUE(errors.empty());
}

TEST_F(LabelTest, EffectsAreQuadsUnderTheTextInTheirOwnColours) {
    Label& plain = label("Go");
    Label& styled = label("Go");
    styled.setTextColor({255, 255, 255, 255});
    styled.enableShadow({0, 0, 255, 255}, {3, -3});
    styled.enableGlow({0, 255, 0, 255});
    styled.enableOutline({255, 0, 0, 255}, 2);
    DrawList list;
    list.build(&plain);
    // The plain label gives the number of glyph quads, one each for "G" and "o", as the unit for
    // the styled one.
    const size_t glyphs = list.quadCount();
    ASSERT_EQ(glyphs, 2u);
    list.build(&styled);
    // Three effects and the text itself draw each glyph once: 4 * 2 = 8 quads.
    ASSERT_EQ(list.quadCount(), 4 * glyphs);
    // Shadow, glow (at half alpha), outline, then the text on top.
    const std::vector<std::vector<int>> colours = {
        {0, 0, 255, 255}, {0, 127, 0, 127}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    for (size_t q = 0; q < list.quadCount(); ++q) {
        // A quad has four vertices, so this is the first one of quad q. Layers are drawn whole,
        // and q / glyphs names the layer: quad 5 gives 5 / 2 = 2, the outline. Colours are
        // premultiplied, so green at half alpha is (0, 127, 0, 127).
        const Vertex& v = list.vertices()[q * 4];
        EXPECT_EQ((std::vector<int>{v.r, v.g, v.b, v.a}), colours[q / glyphs]) << "quad " << q;
    }
    // The shadow's quads are the text's moved by the offset (y up).
    const Vertex& shadow = list.vertices()[0];
    // Skips the three effect layers: 3 * 2 * 4 = 24 is the first vertex of the text's own first
    // glyph, the partner of vertex 0 in the shadow.
    const Vertex& text = list.vertices()[3 * glyphs * 4];
    EXPECT_FLOAT_EQ(shadow.x - text.x, 3);
    EXPECT_FLOAT_EQ(shadow.y - text.y, -3);
}

TEST_F(LabelTest, FullPagesAddPagesAndEarlierTextKeepsItsGlyphs) {
    const std::vector<uint8_t> before = label("金币 Gold").texture()->pixels();
    // Ideographs at 64 pixels: a few hundred fill a page.
    Label& many = label(ideographs(700), 64);
    many.setMaxLineWidth(1000);
    // At about 64 pixels each, 15 ideographs fit into 1000, so 700 of them need some 47 lines.
    EXPECT_GT(many.lineCount(), 40);
    const GlyphAtlas& atlas = graph.fonts().atlas();
    EXPECT_GE(atlas.pageCount(), 2u);
    DrawList list;
    list.build(&many);
    // Even with glyphs spread over several pages, each page is bound once and not again for every
    // change within the text.
    EXPECT_EQ(list.batches().size(), atlas.pageCount());
    // A new label with the old text finds its glyphs on the first page, untouched by all that was
    // added since.
    EXPECT_EQ(label("金币 Gold").texture()->pixels(), before);
}

TEST_F(LabelTest, ClearedFontsLayTheTextOutAgainOnNewPages) {
    Label& l = label("金币 Gold");
    const std::vector<uint8_t> before = l.texture()->pixels();
    DrawList list;
    list.build(&l);
    // Throws the pages away while the label still has a layout that points into them; the next
    // build has to notice and lay it out again.
    graph.fonts().clear();
    EXPECT_EQ(graph.fonts().atlas().pageCount(), 0u);
    list.build(&l);
    ASSERT_EQ(graph.fonts().atlas().pageCount(), 1u);
    ASSERT_EQ(list.batches().size(), 1u);
    // The batch must name the new page, as the texture pointer from the first build is out of
    // date.
    EXPECT_EQ(list.batches()[0].texture, graph.fonts().atlas().page(0).get());
    EXPECT_EQ(l.texture()->pixels(), before);
}

TEST_F(LabelTest, AMissingFontShowsAPlaceholderOfTheTextsSize) {
    Label& l = graph.create<Label>();
    l.setFont("Fonts/Missing.ttf", 20);
    l.setString("abcd");
    EXPECT_TRUE(l.showsPlaceholder());
    // The placeholder takes half the font size for each character: 4 * 10 = 40 wide and 20 high.
    EXPECT_EQ(l.contentSize(), (Size2{40, 20}));
    EXPECT_TRUE(loggedErrorContaining("Fonts/Missing.ttf"));
    // Logged once, not at every change.
    const size_t lines = errors.size();
    // The changed text is laid out only when the size is read, so the call below is what would log
    // a second time.
    l.setString("ef");
    l.contentSize();
    EXPECT_EQ(errors.size(), lines);
}

}  // namespace
}  // namespace cm::host

#pragma once
// TrueType fonts by path, size and outline width, opened once through
// SDL2_ttf. A font that cannot be opened is logged once and gives nullptr.
//
// Glyphs a font lacks are drawn with the fallback fonts, tried in order: the
// text font "Fonts/Normal.ttf" (Droid Sans Fallback) holds the CJK glyphs but
// no Latin letters or digits, which "Fonts/Latin.ttf" (DejaVu Sans) supplies.
// Text is therefore measured and drawn glyph by glyph, each from the first font
// of the chain that holds it, set on one baseline.
//
// Each glyph is rendered once per font, size and outline width into the shared
// glyph pages (`atlas()`), so every label's text draws as quads of those pages.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/AssetPath.h"
#include "host/GlyphAtlas.h"

struct _TTF_Font;

namespace cm::host {

class FontCache {
public:
    static constexpr std::string_view kLatinFallback = "Fonts/Latin.ttf";

    explicit FontCache(std::filesystem::path assetRoot = {});
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    void setAssetResolver(AssetResolver resolver) { m_resolve = std::move(resolver); }
    void setFallbackFonts(std::vector<std::string> paths) { m_fallbacks = std::move(paths); }

    // The font, or nullptr when the file cannot be opened (logged once per path).
    _TTF_Font* font(const std::string& path, int size, int outline = 0);

    // How far the pen moves after a glyph, and which font of the chain draws it.
    struct Glyph {
        int advance = 0;
        int font = 0;
    };
    // A glyph's picture on the glyph pages; `page` is -1 when it has no ink (a space). The picture's
    // top-left corner lies at (left, top) from the pen and the line's top.
    struct GlyphImage {
        int page = -1;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
    };
    // A font at one size with its chain: its line metrics and the glyphs asked of it so far.
    struct Face {
        std::string path;
        int size = 0;
        std::vector<std::pair<std::string, _TTF_Font*>> chain;
        // The baseline's depth below a line's top, and the distance between lines.
        int ascent = 0;
        int lineSkip = 0;
        std::unordered_map<char32_t, Glyph> glyphs;
        // By code point and outline width.
        std::unordered_map<uint64_t, GlyphImage> images;
    };
    // The face, made on first ask; nullptr when the font cannot be opened. Kept until clear().
    Face* face(const std::string& path, int size);
    const Glyph& glyph(Face& face, char32_t code);
    // The glyph drawn with an outline of `outline` pixels (0 the plain glyph), rendered on first ask.
    const GlyphImage& glyphImage(Face& face, char32_t code, int outline = 0);
    int textWidth(Face& face, std::string_view utf8);
    const GlyphAtlas& atlas() const { return m_atlas; }

    // Closes every font and drops the glyph pages; text laid out before lays itself out again.
    void clear();
    // Changes with every clear().
    uint64_t generation() const { return m_generation; }

    // A stretch of text drawn with one font.
    struct Run {
        std::string font;
        std::string text;
    };
    // The text cut where the font that draws it changes; a glyph no font holds stays with `path`.
    std::vector<Run> runs(const std::string& path, int size, std::string_view utf8);
    // Advance width of the text in pixels, over its runs.
    int textWidth(const std::string& path, int size, std::string_view utf8);
    // Line metrics over the font and its fallbacks: the baseline's depth below a line's top, and the
    // distance between lines.
    int ascent(const std::string& path, int size);
    int lineSkip(const std::string& path, int size);

    // Whether the font or a fallback holds a glyph for every code point of the text (line breaks aside).
    bool providesGlyphs(const std::string& path, std::string_view utf8);

private:
    // The font's chain: itself, then each fallback that opens.
    std::vector<std::pair<std::string, _TTF_Font*>> chain(const std::string& path, int size);
    void closeFonts();

    AssetResolver m_resolve;
    std::vector<std::string> m_fallbacks{std::string(kLatinFallback)};
    std::map<std::tuple<std::string, int, int>, _TTF_Font*> m_fonts;
    std::set<std::string> m_failed;
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> m_faces;
    GlyphAtlas m_atlas;
    uint64_t m_generation = 0;
    bool m_ready = false;
};

}  // namespace cm::host

#pragma once
// TrueType fonts by path, size and outline width, opened once through
// SDL2_ttf. A font that cannot be opened is logged once and gives nullptr.
//
// Glyphs a font lacks are drawn with the fallback fonts, tried in order: the
// text font "Fonts/Normal.ttf" (Droid Sans Fallback) holds the CJK glyphs but
// no Latin letters or digits, which "Fonts/Latin.ttf" (DejaVu Sans) supplies.
// Text is therefore measured and drawn as runs of one font each, set on one
// baseline.

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "host/AssetPath.h"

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
    // Closes every font and forgets the paths that failed, so that each is opened anew (a full
    // reload). The resolver and the fallbacks stay.
    void clear();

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

    AssetResolver m_resolve;
    std::vector<std::string> m_fallbacks{std::string(kLatinFallback)};
    std::map<std::tuple<std::string, int, int>, _TTF_Font*> m_fonts;
    std::set<std::string> m_failed;
    bool m_ready = false;
};

}  // namespace cm::host

#pragma once
// TrueType fonts by path, size and outline width, opened once through
// SDL2_ttf. A font that cannot be opened is logged once and gives nullptr.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

struct _TTF_Font;

namespace cm::host {

class FontCache {
public:
    explicit FontCache(std::filesystem::path assetRoot = {});
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    void setAssetRoot(std::filesystem::path root) { m_root = std::move(root); }

    // The font, or nullptr when the file cannot be opened (logged once per path).
    _TTF_Font* font(const std::string& path, int size, int outline = 0);
    // Whether the font holds a glyph for every code point of the text (line breaks aside).
    bool providesGlyphs(const std::string& path, std::string_view utf8);

private:
    std::filesystem::path m_root;
    std::map<std::tuple<std::string, int, int>, _TTF_Font*> m_fonts;
    std::set<std::string> m_failed;
    bool m_ready = false;
};

}  // namespace cm::host

#include "host/FontCache.h"

#include <SDL_ttf.h>
#include <fmt/format.h>

#include "core/Log.h"
#include "host/AssetPath.h"
#include "host/Utf8.h"

namespace cm::host {

FontCache::FontCache(std::filesystem::path assetRoot) : m_root(std::move(assetRoot)) {
    m_ready = TTF_Init() == 0;
    if (!m_ready) {
        logError(fmt::format("cannot start the font library: {}", TTF_GetError()));
    }
}

FontCache::~FontCache() {
    for (auto& [key, font] : m_fonts) {
        TTF_CloseFont(font);
    }
    if (m_ready) {
        TTF_Quit();
    }
}

TTF_Font* FontCache::font(const std::string& path, int size, int outline) {
    auto key = std::make_tuple(path, size, outline);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) {
        return it->second;
    }
    if (!m_ready || m_failed.contains(path)) {
        return nullptr;
    }
    const std::string file = resolveAsset(m_root, path);
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font) {
        m_failed.insert(path);
        logError(fmt::format("cannot open font \"{}\": {}", file, TTF_GetError()));
        return nullptr;
    }
    TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    m_fonts.emplace(std::move(key), font);
    return font;
}

bool FontCache::providesGlyphs(const std::string& path, std::string_view utf8) {
    TTF_Font* f = font(path, 24);
    if (!f) {
        return false;
    }
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, pos);
        if (cp == U'\n' || cp == U'\r') {
            continue;
        }
        if (!TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))) {
            return false;
        }
    }
    return true;
}

}  // namespace cm::host

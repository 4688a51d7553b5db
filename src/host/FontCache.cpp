#include "host/FontCache.h"

#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>

#include "core/Log.h"
#include "host/AssetPath.h"
#include "host/Utf8.h"

namespace cm::host {

FontCache::FontCache(std::filesystem::path assetRoot) : m_resolve(rootResolver(std::move(assetRoot))) {
    m_ready = TTF_Init() == 0;
    if (!m_ready) {
        logError(fmt::format("cannot start the font library: {}", TTF_GetError()));
    }
}

FontCache::~FontCache() {
    clear();
    if (m_ready) {
        TTF_Quit();
    }
}

void FontCache::clear() {
    for (auto& [key, font] : m_fonts) {
        TTF_CloseFont(font);
    }
    m_fonts.clear();
    m_failed.clear();
}

TTF_Font* FontCache::font(const std::string& path, int size, int outline) {
    auto key = std::make_tuple(path, size, outline);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) {
        return it->second;
    }
    if (!m_ready || m_failed.contains(path)) {
        return nullptr;
    }
    const std::string file = m_resolve(path);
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

std::vector<std::pair<std::string, TTF_Font*>> FontCache::chain(const std::string& path, int size) {
    std::vector<std::pair<std::string, TTF_Font*>> fonts;
    if (TTF_Font* f = font(path, size)) {
        fonts.emplace_back(path, f);
    }
    for (const auto& fallback : m_fallbacks) {
        if (fallback == path) {
            continue;
        }
        if (TTF_Font* f = font(fallback, size)) {
            fonts.emplace_back(fallback, f);
        }
    }
    return fonts;
}

std::vector<FontCache::Run> FontCache::runs(const std::string& path, int size, std::string_view utf8) {
    const auto fonts = chain(path, size);
    std::vector<Run> out;
    for (size_t pos = 0; pos < utf8.size();) {
        const size_t begin = pos;
        const char32_t cp = nextCodePoint(utf8, pos);
        const std::string* chosen = &path;
        for (const auto& [name, f] : fonts) {
            if (TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))) {
                chosen = &name;
                break;
            }
        }
        if (out.empty() || out.back().font != *chosen) {
            out.push_back({*chosen, {}});
        }
        out.back().text.append(utf8.substr(begin, pos - begin));
    }
    return out;
}

int FontCache::textWidth(const std::string& path, int size, std::string_view utf8) {
    int total = 0;
    for (const Run& run : runs(path, size, utf8)) {
        int w = 0, h = 0;
        TTF_Font* f = font(run.font, size);
        if (f && TTF_SizeUTF8(f, run.text.c_str(), &w, &h) == 0) {
            total += w;
        }
    }
    return total;
}

int FontCache::ascent(const std::string& path, int size) {
    int most = 0;
    for (const auto& [name, f] : chain(path, size)) {
        most = std::max(most, TTF_FontAscent(f));
    }
    return most;
}

int FontCache::lineSkip(const std::string& path, int size) {
    int up = 0, down = 0, skip = 0;
    for (const auto& [name, f] : chain(path, size)) {
        up = std::max(up, TTF_FontAscent(f));
        down = std::max(down, -TTF_FontDescent(f));
        skip = std::max(skip, TTF_FontLineSkip(f));
    }
    return std::max(skip, up + down);
}

bool FontCache::providesGlyphs(const std::string& path, std::string_view utf8) {
    if (!font(path, 24)) {
        return false;
    }
    const auto fonts = chain(path, 24);
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, pos);
        if (cp == U'\n' || cp == U'\r') {
            continue;
        }
        bool held = false;
        for (const auto& [name, f] : fonts) {
            held = held || TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp));
        }
        if (!held) {
            return false;
        }
    }
    return true;
}

}  // namespace cm::host

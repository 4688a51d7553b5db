/*
 * Opens fonts, picks for each code point the first font of a chain that holds it, and renders
 * glyphs as coverage onto shared atlas pages. Measuring and cutting text into runs need only the
 * cached advance and font index; rendering waits until a glyph's picture is asked for. The open
 * fonts belong to one map, and faces merely point into it, so faces are always dropped before
 * fonts are closed. Clearing the cache invalidates every face, glyph and picture handed out and
 * raises the generation number, by which holders can notice it.
 */
#include "host/FontCache.h"

#include <SDL_ttf.h>
#include <fmt/format.h>

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "core/Log.h"
#include "host/AssetPath.h"
#include "host/Utf8.h"

namespace cm::host {

FontCache::FontCache(std::filesystem::path assetRoot) : m_resolve(rootResolver(std::move(assetRoot))) {
    // If this fails, font() returns nullptr for everything, so faces are null and widths and
    // metrics are 0. The flag also keeps the destructor from calling TTF_Quit without a matching
    // start.
    m_ready = TTF_Init() == 0;
    if (!m_ready) {
        logError(fmt::format("cannot start the font library: {}", TTF_GetError()));
    }
}

FontCache::~FontCache() {
    // Fonts have to be closed while the library is still running, so this comes before TTF_Quit.
    closeFonts();
    if (m_ready) {
        TTF_Quit();
    }
}

void FontCache::closeFonts() {
    // The chains of the faces hold raw pointers to the fonts closed below.
    m_faces.clear();
    for (auto& [key, font] : m_fonts) {
        TTF_CloseFont(font);
    }
    m_fonts.clear();
}

void FontCache::clear() {
    closeFonts();
    // Paths that failed to open get another try after a clear.
    m_failed.clear();
    m_atlas.clear();
    ++m_generation;
}

TTF_Font* FontCache::font(const std::string& path, int size, int outline) {
    // The outline width is a setting of the open font, so each width needs a handle of its own;
    // changing a shared one would alter the plain glyphs.
    auto key = std::make_tuple(path, size, outline);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) {
        return it->second;
    }
    // Failure is remembered by path alone, so one failed size stops further attempts at any new
    // size. Sizes already open are still found above.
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
        // A font that is itself a fallback would otherwise appear twice in its own chain.
        if (fallback == path) {
            continue;
        }
        if (TTF_Font* f = font(fallback, size)) {
            fonts.emplace_back(fallback, f);
        }
    }
    return fonts;
}

FontCache::Face* FontCache::face(const std::string& path, int size) {
    auto key = std::make_pair(path, size);
    if (auto it = m_faces.find(key); it != m_faces.end()) {
        return it->second.get();
    }
    // Guarantees that chain entry 0 is the face's own font, which glyph() relies on as its
    // default. The chain is then fixed: a later change of the fallbacks reaches only faces made
    // afterwards.
    if (!font(path, size)) {
        return nullptr;
    }
    auto made = std::make_unique<Face>();
    made->path = path;
    made->size = size;
    made->chain = chain(path, size);
    int down = 0;
    for (const auto& [name, f] : made->chain) {
        made->ascent = std::max(made->ascent, TTF_FontAscent(f));
        down = std::max(down, -TTF_FontDescent(f));
        made->lineSkip = std::max(made->lineSkip, TTF_FontLineSkip(f));
    }
    // Descents are negative, hence the sign change above. Ascents 20 and 18, descents -4 and -7
    // and skips 24 and 25 give ascent 20, down 7 and a line skip of max(25, 27) = 27, so glyphs of
    // mixed fonts do not overlap between lines.
    made->lineSkip = std::max(made->lineSkip, made->ascent + down);
    return m_faces.emplace(std::move(key), std::move(made)).first->second.get();
}

const FontCache::Glyph& FontCache::glyph(Face& face, char32_t code) {
    // One lookup both finds and inserts. References into an unordered_map survive rehashing, so
    // the returned one stays valid while more glyphs are added.
    auto [it, fresh] = face.glyphs.try_emplace(code);
    if (!fresh) {
        return it->second;
    }
    Glyph& g = it->second;
    // A glyph no font holds stays with the face's own font (which draws its missing-glyph box).
    for (size_t i = 0; i < face.chain.size(); ++i) {
        if (TTF_GlyphIsProvided32(face.chain[i].second, static_cast<Uint32>(code))) {
            g.font = static_cast<int>(i);
            break;
        }
    }
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (TTF_GlyphMetrics32(face.chain[static_cast<size_t>(g.font)].second, static_cast<Uint32>(code), &minX,
                           &maxX, &minY, &maxY, &g.advance) != 0) {
        // A glyph whose metrics cannot be read takes no width.
        g.advance = 0;
    }
    return g;
}

namespace {

// The inked rectangle of a rendered glyph (ARGB8888): x, y, width, height; empty when there is none.
SDL_Rect inked(const SDL_Surface* s) {
    // The bounds start inverted, so the first inked pixel sets all four; `right` still at -1 means
    // no pixel had ink.
    int left = s->w, right = -1, top = s->h, bottom = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if (row[x] >> 24) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Both edges are inclusive: left 3 and right 7 make a width of 5.
    return right < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

const FontCache::GlyphImage& FontCache::glyphImage(Face& face, char32_t code, int outline) {
    // The code point sits above the low 16 bits, which hold the outline: code 0x41 with outline 2
    // gives 0x410002.
    const uint64_t key = (uint64_t{code} << 16) | static_cast<uint16_t>(outline);
    if (auto it = face.images.find(key); it != face.images.end()) {
        return it->second;
    }
    const Glyph g = glyph(face, code);
    const auto& [name, plain] = face.chain[static_cast<size_t>(g.font)];
    // The outlined picture is centred on the plain one's ink.
    const GlyphImage base = outline > 0 ? glyphImage(face, code, 0) : GlyphImage{};
    GlyphImage image;
    TTF_Font* drawn = outline > 0 ? font(name, face.size, outline) : plain;
    SDL_Surface* rendered =
        drawn ? TTF_RenderGlyph32_Blended(drawn, static_cast<Uint32>(code), SDL_Color{255, 255, 255, 255})
              : nullptr;
    SDL_Surface* s = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (s) {
        SDL_LockSurface(s);
        const SDL_Rect ink = inked(s);
        if (ink.w > 0) {
            // The glyph was rendered in white, so its shape is entirely in the alpha byte, and one
            // byte per pixel is enough.
            std::vector<uint8_t> coverage(static_cast<size_t>(ink.w) * ink.h);
            for (int y = 0; y < ink.h; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                                    (ink.y + y) * s->pitch) +
                                  ink.x;
                for (int x = 0; x < ink.w; ++x) {
                    coverage[static_cast<size_t>(y) * ink.w + x] = static_cast<uint8_t>(row[x] >> 24);
                }
            }
            const GlyphAtlas::Slot slot = m_atlas.add(ink.w, ink.h, coverage.data(), ink.w);
            image = {slot.page, slot.x, slot.y, slot.width, slot.height, 0, 0};
            if (outline > 0 && base.page >= 0) {
                // With a plain picture at left 2 and width 10, an outlined one 14 wide lands at 2
                // + (10 - 14) / 2 = 0, two pixels out on each side.
                image.left = base.left + (base.width - ink.w) / 2;
                image.top = base.top + (base.height - ink.h) / 2;
            } else {
                // A rendered glyph starts at the pen, or at its left edge when that lies before the pen;
                // its top row is the font's ascent above the baseline.
                int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
                TTF_GlyphMetrics32(plain, static_cast<Uint32>(code), &minX, &maxX, &minY, &maxY, &advance);
                image.left = std::min(0, minX) + ink.x - (outline > 0 ? outline : 0);
                // Lowers a font with a smaller ascent onto the common baseline: face ascent 20,
                // font ascent 18 and first inked row 5 give top 7.
                image.top = face.ascent - TTF_FontAscent(plain) + ink.y - (outline > 0 ? outline : 0);
            }
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }
    // Empty pictures are stored too, so a space or a failed render is not tried again on each ask.
    return face.images.emplace(key, image).first->second;
}

int FontCache::textWidth(Face& face, std::string_view utf8) {
    int total = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        // nextCodePoint moves `pos` on, which is what ends the loop. Advances are simply added,
        // without kerning between glyphs.
        total += glyph(face, nextCodePoint(utf8, pos)).advance;
    }
    return total;
}

std::vector<FontCache::Run> FontCache::runs(const std::string& path, int size, std::string_view utf8) {
    Face* f = face(path, size);
    std::vector<Run> out;
    for (size_t pos = 0; pos < utf8.size();) {
        const size_t begin = pos;
        const char32_t cp = nextCodePoint(utf8, pos);
        // Without a face every code point falls to `path`, so the text comes back as a single run;
        // empty text gives no runs.
        const std::string& chosen = f ? f->chain[static_cast<size_t>(glyph(*f, cp).font)].first : path;
        if (out.empty() || out.back().font != chosen) {
            out.push_back({chosen, {}});
        }
        out.back().text.append(utf8.substr(begin, pos - begin));
    }
    return out;
}

int FontCache::textWidth(const std::string& path, int size, std::string_view utf8) {
    Face* f = face(path, size);
    return f ? textWidth(*f, utf8) : 0;
}

int FontCache::ascent(const std::string& path, int size) {
    Face* f = face(path, size);
    return f ? f->ascent : 0;
}

int FontCache::lineSkip(const std::string& path, int size) {
    Face* f = face(path, size);
    return f ? f->lineSkip : 0;
}

bool FontCache::providesGlyphs(const std::string& path, std::string_view utf8) {
    // The font itself must open, even if a fallback could supply every glyph. The size serves only
    // to open it, since which glyphs a font holds does not depend on size.
    if (!font(path, 24)) {
        return false;
    }
    const auto fonts = chain(path, 24);
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, pos);
        // Line breaks are not drawn, so a font without glyphs for them still passes.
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

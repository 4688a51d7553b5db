/*
 * Holds the pixels in memory and tracks how far a GPU copy lags behind them. Each change marks the
 * copy stale, either whole or for a range of rows, and takes a new content stamp; the renderer
 * asks what is stale, uploads it and reports back through setGpuCopy(), which clears the marks.
 */
#include "host/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace cm::host {

namespace {

// One counter serves all textures, which keeps stamps distinct between them; the first is 1, and
// being atomic it also holds across threads.
uint64_t nextContentStamp() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void premultiply(std::vector<uint8_t>& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const unsigned a = px[i + 3];
        for (size_t k = 0; k < 3; ++k) {
            // Adding 127 rounds to nearest: 100 at alpha 130 gives 13127 / 255 = 51, where plain
            // division gives 50. A second pass would darken the colour again.
            px[i + k] = static_cast<uint8_t>((px[i + k] * a + 127) / 255);
        }
    }
}

}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string path, bool premultiplied)
    : m_width(width),
      m_height(height),
      m_pixels(std::move(rgba)),
      m_path(std::move(path)),
      m_contentStamp(nextContentStamp()) {
    // A short buffer is filled up with clear pixels and a long one is cut, so the size always
    // matches the dimensions.
    m_pixels.resize(static_cast<size_t>(width) * height * 4);
    if (!premultiplied) {
        premultiply(m_pixels);
    }
}

Texture::~Texture() {
    // The owner is a plain pointer, so it must outlive the texture or call forgetGpuCopy() first.
    if (m_owner && m_gpuName) {
        m_owner->textureDestroyed(m_gpuName);
    }
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface, std::string path) {
    if (!surface) {
        return nullptr;
    }
    // The conversion makes a new surface, freed below; the caller still owns the one passed in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        return nullptr;
    }
    std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because a surface's pitch may be wider than its pixels.
        std::memcpy(px.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h, std::move(px), std::move(path));
    SDL_FreeSurface(rgba);
    return texture;
}

// Red is in the top byte and alpha in the lowest: 0xFF000080 is stored premultiplied as 128, 0, 0,
// 128.
std::shared_ptr<Texture> Texture::solid(int width, int height, uint32_t straightRgba) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<uint8_t>(straightRgba >> 24);
        px[i + 1] = static_cast<uint8_t>(straightRgba >> 16);
        px[i + 2] = static_cast<uint8_t>(straightRgba >> 8);
        px[i + 3] = static_cast<uint8_t>(straightRgba);
    }
    return std::make_shared<Texture>(width, height, std::move(px));
}

void Texture::replace(int width, int height, std::vector<uint8_t> rgba, bool premultiplied) {
    m_width = width;
    m_height = height;
    m_pixels = std::move(rgba);
    m_pixels.resize(static_cast<size_t>(width) * height * 4);
    if (!premultiplied) {
        premultiply(m_pixels);
    }
    m_gpuStale = true;
    m_onlyRows = false;
    m_contentStamp = nextContentStamp();
}

std::vector<uint8_t>& Texture::editPixels(int width, int height) {
    m_width = width;
    m_height = height;
    // The bytes keep their order, so old rows stay in place only while the width is unchanged.
    m_pixels.resize(static_cast<size_t>(width) * height * 4);
    m_gpuStale = true;
    m_onlyRows = false;
    m_contentStamp = nextContentStamp();
    return m_pixels;
}

std::vector<uint8_t>& Texture::editRows(int from, int to) {
    // A current copy starts a new range and a partly stale one widens it: [2, 5) then [8, 10)
    // gives [2, 10). A wholly stale copy stays so, since it needs a full upload anyway.
    if (!m_gpuStale) {
        m_onlyRows = true;
        m_staleFrom = from;
        m_staleTo = to;
    } else if (m_onlyRows) {
        m_staleFrom = std::min(m_staleFrom, from);
        m_staleTo = std::max(m_staleTo, to);
    }
    m_gpuStale = true;
    m_contentStamp = nextContentStamp();
    return m_pixels;
}

bool Texture::gpuRowsStale(int& from, int& to) const {
    // A partial upload needs a copy of the same size, so a mismatch means sending the whole
    // picture.
    if (!m_gpuStale || !m_onlyRows || m_gpuWidth != m_width || m_gpuHeight != m_height) {
        return false;
    }
    from = std::max(0, m_staleFrom);
    to = std::min(m_height, m_staleTo);
    return true;
}

void Texture::markDrawn() {
    // The stale flag is left alone: an upload would put the memory pixels over what was just
    // drawn.
    m_contentStamp = nextContentStamp();
}

void Texture::setGpuCopy(uint32_t name, TextureOwner* owner) {
    m_gpuName = name;
    m_owner = owner;
    m_gpuStale = false;
    m_onlyRows = false;
    m_gpuWidth = m_width;
    m_gpuHeight = m_height;
}

void Texture::forgetGpuCopy() {
    m_gpuName = 0;
    m_owner = nullptr;
    // Clearing the row range below as well makes the next upload a full one.
    m_gpuStale = true;
    m_onlyRows = false;
}

}  // namespace cm::host

/*
 * Loads images by path and shares each one among its users. The cache holds one reference per
 * texture, and the cleanup and the report both read the reference count to tell whether anyone
 * else does. Releasing drops only that reference, so a texture still in use lives on, and asking
 * for its path again loads a second copy.
 */
#include "host/TextureCache.h"

#include <SDL_image.h>
#include <fmt/format.h>

#include "core/Log.h"
#include "host/AssetPath.h"

namespace cm::host {

TextureCache::TextureCache(std::filesystem::path assetRoot) : m_resolve(rootResolver(std::move(assetRoot))) {}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& path) {
    // The key is the path as asked for, not the resolved file, so two spellings of one file load
    // twice.
    if (auto it = m_textures.find(path); it != m_textures.end()) {
        return it->second;
    }
    const std::string file = m_resolve(path);
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (!surface) {
        logError(fmt::format("cannot load image \"{}\": {}", file, IMG_GetError()));
        return nullptr;
    }
    auto texture = Texture::fromSurface(surface, path);
    // The texture has its own copy of the pixels, so the surface is freed whether or not the
    // conversion worked.
    SDL_FreeSurface(surface);
    if (!texture) {
        logError(fmt::format("cannot convert image \"{}\": {}", file, SDL_GetError()));
        return nullptr;
    }
    m_textures.emplace(path, texture);
    return texture;
}

std::shared_ptr<Texture> TextureCache::cached(const std::string& path) const {
    auto it = m_textures.find(path);
    return it == m_textures.end() ? nullptr : it->second;
}

// Made on first use and kept outside the map, so releasing textures never drops it.
std::shared_ptr<Texture> TextureCache::placeholder() {
    if (!m_placeholder) {
        constexpr int kSide = 16;
        std::vector<uint8_t> px(kSide * kSide * 4);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Cells are 4 pixels wide: (0, 0) sums to 0 and is magenta, (4, 0) to 1 and is
                // black, (4, 4) to 2 and is magenta again.
                const bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
                uint8_t* p = &px[(y * kSide + x) * 4];
                p[0] = magenta ? 255 : 0;
                p[1] = 0;
                p[2] = magenta ? 255 : 0;
                p[3] = 255;
            }
        }
        m_placeholder = std::make_shared<Texture>(kSide, kSide, std::move(px), "<placeholder>");
    }
    return m_placeholder;
}

void TextureCache::releaseImage(const std::string& path) {
    m_textures.erase(path);
}

void TextureCache::releaseAllTextures() {
    m_textures.clear();
}

std::vector<std::string> TextureCache::removeUnusedTextures(const std::set<std::string>& keep) {
    std::vector<std::string> freed;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second.use_count() == 1 && !keep.contains(it->first)) {
            freed.push_back(it->first);
            // Erasing invalidates the iterator, so the loop goes on from the one returned.
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
    return freed;
}

std::string TextureCache::cachedInfo() const {
    std::string info;
    size_t bytes = 0;
    for (const auto& [path, texture] : m_textures) {
        // The cache's own reference is left out of the holders.
        info += fmt::format("\"{}\" {}x{} holders={}\n", path, texture->width(), texture->height(),
                            texture.use_count() - 1);
        bytes += texture->pixels().size();
    }
    // Counts the pixels in memory, rounded down: one 256x256 texture is 262144 bytes, or 256 KiB.
    info += fmt::format("{} textures, {} KiB", m_textures.size(), bytes / 1024);
    return info;
}

}  // namespace cm::host

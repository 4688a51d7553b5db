/*
 * Answers image requests from a map of weak references first and from the host's cache second, and
 * clears entries here whenever the host is told to drop images. The host's cache is asked for
 * through the Director at each call, so no reference to it is stored.
 */
#include "engine/TextureCache.h"

#include <set>

#include "core/InstanceSlot.h"
#include "engine/Director.h"
#include "host/TextureCache.h"

namespace cm {

TextureCache& TextureCache::getInstance() {
    return InstanceSlot<TextureCache>::get();
}

void TextureCache::destroyInstance() {
    InstanceSlot<TextureCache>::destroy();
}

host::TextureCache& TextureCache::hostCache() {
    return Director::getInstance().getTextureCache();
}

std::shared_ptr<host::Texture> TextureCache::addImage(const std::string& path) {
    if (auto it = m_images.find(path); it != m_images.end()) {
        // The lock fails once the texture has been freed; the host is then asked again and a
        // successful load overwrites the stale entry.
        if (auto texture = it->second.lock()) {
            return texture;
        }
    }
    std::shared_ptr<host::Texture> texture = hostCache().addImage(path);
    if (texture) {
        m_images[path] = texture;
    }
    return texture;
}

void TextureCache::releaseImage(const std::string& path) {
    if (auto it = m_images.find(path); it != m_images.end()) {
        m_images.erase(it);
    }
    hostCache().releaseImage(path);
}

void TextureCache::releaseAllTextures() {
    m_images.clear();
    hostCache().releaseAllTextures();
}

void TextureCache::removeUnusedTextures(const std::vector<std::string>& keepList) {
    const std::set<std::string> keep(keepList.begin(), keepList.end());
    // Only the paths the host reports as freed leave the memo, so kept paths and textures still in
    // use stay remembered.
    for (const std::string& freed : hostCache().removeUnusedTextures(keep)) {
        if (auto it = m_images.find(freed); it != m_images.end()) {
            m_images.erase(it);
        }
    }
}

std::string TextureCache::getCachedInfo() const {
    return hostCache().cachedInfo();
}

}  // namespace cm

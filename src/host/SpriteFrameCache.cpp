/*
 * Keeps two maps in step: frames by name, each with its atlas, and the names listed under each
 * atlas. Registering a frame updates both, so unloading an atlas can go straight through its list.
 */
#include "host/SpriteFrameCache.h"

#include <algorithm>

namespace cm::host {

void SpriteFrameCache::addSpriteFrame(const std::string& name, SpriteFrame frame, const std::string& atlas) {
    auto it = m_frames.find(name);
    // A name that changes atlas leaves the old list, or unloading the old atlas would drop the new
    // frame.
    if (it != m_frames.end() && it->second.atlas != atlas) {
        auto& names = m_atlases[it->second.atlas];
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
    }
    // Registering again under the same atlas adds no second entry.
    if (it == m_frames.end() || it->second.atlas != atlas) {
        m_atlases[atlas].push_back(name);
    }
    m_frames[name] = Entry{std::make_shared<const SpriteFrame>(std::move(frame)), atlas};
}

std::shared_ptr<const SpriteFrame> SpriteFrameCache::find(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.frame;
}

bool SpriteFrameCache::hasAtlas(const std::string& atlas) const {
    auto it = m_atlases.find(atlas);
    // Moving names away can leave an empty list behind.
    return it != m_atlases.end() && !it->second.empty();
}

std::vector<std::string> SpriteFrameCache::removeSpriteFramesOf(const std::string& atlas) {
    auto it = m_atlases.find(atlas);
    if (it == m_atlases.end()) {
        return {};
    }
    std::vector<std::string> names = std::move(it->second);
    m_atlases.erase(it);
    for (const auto& name : names) {
        // Holders of a frame keep it alive; only the cache's reference goes.
        m_frames.erase(name);
    }
    return names;
}

void SpriteFrameCache::removeAll() {
    m_frames.clear();
    m_atlases.clear();
}

}  // namespace cm::host

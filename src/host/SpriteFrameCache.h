#pragma once
// Sprite frames by name, as the engine layer's atlas loader registers them,
// grouped by the atlas they came from so that unloading an atlas drops its
// frames and reports their names.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/SpriteFrame.h"

namespace cm::host {

class SpriteFrameCache {
public:
    // A name registered again takes the new frame (and the new atlas).
    void addSpriteFrame(const std::string& name, SpriteFrame frame, const std::string& atlas = {});
    // The frame of the name, or nullptr.
    std::shared_ptr<const SpriteFrame> find(const std::string& name) const;
    bool hasAtlas(const std::string& atlas) const;
    // Drops every frame of the atlas; returns the dropped names.
    std::vector<std::string> removeSpriteFramesOf(const std::string& atlas);
    void removeAll();
    size_t size() const { return m_frames.size(); }

private:
    struct Entry {
        std::shared_ptr<const SpriteFrame> frame;
        std::string atlas;
    };
    std::map<std::string, Entry, std::less<>> m_frames;
    std::map<std::string, std::vector<std::string>> m_atlases;
};

}  // namespace cm::host

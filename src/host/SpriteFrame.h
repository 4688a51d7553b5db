#pragma once
// A picture inside a texture, as an atlas describes it: the rectangle it
// occupies in the texture (pixels, y down from the texture's top; for a rotated
// frame the size is the picture's own, the texture holds it turned 90 degrees
// clockwise), the offset of the trimmed picture's centre from the untrimmed
// one's, and the untrimmed size.

#include <memory>

#include "host/Geometry.h"
#include "host/Texture.h"

namespace cm::host {

struct SpriteFrame {
    std::shared_ptr<Texture> texture;
    Rect2 rect;
    bool rotated = false;
    Vec2 offset;
    Size2 originalSize;

    // A frame showing all of a texture.
    static SpriteFrame whole(std::shared_ptr<Texture> texture) {
        const auto w = static_cast<float>(texture ? texture->width() : 0);
        const auto h = static_cast<float>(texture ? texture->height() : 0);
        return {std::move(texture), {0, 0, w, h}, false, {}, {w, h}};
    }
};

}  // namespace cm::host

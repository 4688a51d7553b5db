#pragma once
// A node showing a picture: a sprite frame (a rectangle of a texture, maybe
// rotated and trimmed) or a whole texture. Its content size is the untrimmed
// size; the trimmed quad sits at the frame's offset inside it. A sprite given
// no picture (a missing file or frame) shows the cache's placeholder.

#include <memory>

#include "host/DrawList.h"
#include "host/Node.h"
#include "host/SpriteFrame.h"

namespace cm::host {

class Sprite : public Node {
public:
    static constexpr std::string_view kTypeName = "Sprite";
    explicit Sprite(SceneGraph& graph);

    // nullptr shows the placeholder.
    void setSpriteFrame(std::shared_ptr<const SpriteFrame> frame);
    void setTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<const SpriteFrame>& spriteFrame() const { return m_frame; }
    const Texture* texture() const { return m_frame ? m_frame->texture.get() : nullptr; }
    bool showsPlaceholder() const { return m_placeholder; }

    // The shown rectangle of the texture (pixels, y down); the content size becomes the untrimmed size.
    void setTextureRect(Rect2 rect, bool rotated, Size2 untrimmed);
    void setTextureRect(Rect2 rect) { setTextureRect(rect, false, {rect.width, rect.height}); }
    Rect2 textureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rotated; }

    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }
    void setFlippedX(bool f) { m_flipX = f; }
    void setFlippedY(bool f) { m_flipY = f; }
    BlendFunc blendFunc() const { return m_blend; }
    void setBlendFunc(BlendFunc b) { m_blend = b; }

    void draw(DrawList& out, const Affine& world, Color4B shown) override;

private:
    std::shared_ptr<const SpriteFrame> m_frame;
    Rect2 m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    // Lower-left corner of the trimmed quad inside the content box.
    Vec2 m_quadOrigin;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_placeholder = false;
    BlendFunc m_blend;
};

// Texture coordinates of the corners of a part of a frame's picture, given in picture pixels from its
// top-left corner.
QuadUV frameUV(const Texture& texture, Rect2 rect, bool rotated, Rect2 part);

}  // namespace cm::host

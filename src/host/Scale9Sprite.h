#pragma once
// A nine-slice sprite: the picture's corners keep their size, its edges stretch
// along one axis and its middle along both, to fill the content size. The cap
// insets name the middle part in picture pixels from the top-left corner; the
// zero rectangle takes the middle third each way.

#include <memory>

#include "host/Node.h"
#include "host/SpriteFrame.h"

namespace cm::host {

class Scale9Sprite : public Node {
public:
    static constexpr std::string_view kTypeName = "Scale9Sprite";
    explicit Scale9Sprite(SceneGraph& graph);

    // nullptr shows the placeholder. The content size becomes the picture's untrimmed size.
    void setSpriteFrame(std::shared_ptr<const SpriteFrame> frame, Rect2 capInsets = {});
    void setTexture(std::shared_ptr<Texture> texture, Rect2 capInsets = {});
    void setCapInsets(Rect2 capInsets) { m_insets = capInsets; }
    Rect2 capInsets() const { return m_insets; }
    const Texture* texture() const { return m_frame ? m_frame->texture.get() : nullptr; }
    const SpriteFrame* frame() const { return m_frame.get(); }
    bool isFlippedX() const { return m_flipX; }
    void setFlippedX(bool f) { m_flipX = f; }
    BlendFunc blendFunc() const { return m_blend; }
    void setBlendFunc(BlendFunc b) { m_blend = b; }

    void draw(DrawList& out, const Affine& world, Color4B shown) override;

private:
    std::shared_ptr<const SpriteFrame> m_frame;
    Rect2 m_insets;
    bool m_flipX = false;
    BlendFunc m_blend;
};

}  // namespace cm::host

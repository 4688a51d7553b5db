/*
 * Draws a picture as a three by three grid whose corners keep their pixel size while the rest
 * stretches to the content box. The setters keep a frame and its cap insets, and draw() cuts both
 * picture and box afresh on each call, so a change of insets, flip or size needs no rebuild.
 */
#include "host/Scale9Sprite.h"

#include <algorithm>

#include "host/DrawList.h"
#include "host/SceneGraph.h"
#include "host/Sprite.h"

namespace cm::host {

Scale9Sprite::Scale9Sprite(SceneGraph& graph) : Node(graph) {
    setAnchorPoint({0.5f, 0.5f});
}

void Scale9Sprite::setSpriteFrame(std::shared_ptr<const SpriteFrame> frame, Rect2 capInsets) {
    if (!frame || !frame->texture) {
        frame = std::make_shared<const SpriteFrame>(SpriteFrame::whole(graph().textures().placeholder()));
    }
    m_frame = std::move(frame);
    m_insets = capInsets;
    // This overwrites a size set earlier, so a stretched size has to be set after the picture.
    setContentSize(m_frame->originalSize);
}

void Scale9Sprite::setTexture(std::shared_ptr<Texture> texture, Rect2 capInsets) {
    setSpriteFrame(
        texture ? std::make_shared<const SpriteFrame>(SpriteFrame::whole(std::move(texture))) : nullptr,
        capInsets);
}

void Scale9Sprite::draw(DrawList& out, const Affine& world, Color4B shown) {
    const Texture* tex = texture();
    // A non-null texture also proves that m_frame is set, which the code below dereferences.
    if (!tex || tex->width() == 0 || tex->height() == 0) {
        return;
    }
    const float pw = m_frame->rect.width, ph = m_frame->rect.height;
    Rect2 mid = m_insets.isZero() ? Rect2{pw / 3, ph / 3, pw / 3, ph / 3} : m_insets;
    mid.x = std::clamp(mid.x, 0.0f, pw);
    mid.y = std::clamp(mid.y, 0.0f, ph);
    // The width is limited after x, to what is left of the picture, so the column edges never run
    // backwards.
    mid.width = std::clamp(mid.width, 0.0f, pw - mid.x);
    mid.height = std::clamp(mid.height, 0.0f, ph - mid.y);
    // Picture columns and rows (y down), and where they go in the content box (y up).
    const float srcX[4] = {0, mid.x, mid.maxX(), pw};
    const float srcY[4] = {0, mid.y, mid.maxY(), ph};
    const Size2 size = contentSize();
    const float left = mid.x, right = pw - mid.maxX(), top = mid.y, bottom = ph - mid.maxY();
    // Borders wider than the box shrink in proportion and the middle vanishes.
    const float kx = left + right > size.width && left + right > 0 ? size.width / (left + right) : 1;
    // With borders of 30 and 10 in a box 20 high, ky is 0.5: the borders become 15 and 5 and meet
    // at y = 5.
    const float ky = top + bottom > size.height && top + bottom > 0 ? size.height / (top + bottom) : 1;
    const float dstX[4] = {0, left * kx, size.width - right * kx, size.width};
    const float dstY[4] = {size.height, size.height - top * ky, bottom * ky, 0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect2 part{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
            if (part.width <= 0 || part.height <= 0) {
                continue;
            }
            const QuadUV uv = frameUV(*tex, m_frame->rect, m_frame->rotated, part);
            float x0 = dstX[col], x1 = dstX[col + 1];
            // Mirroring both edges makes x1 - x0 negative, which turns the slice's picture around
            // as well as its place.
            if (m_flipX) {
                x0 = size.width - x0;
                x1 = size.width - x1;
            }
            const float y0 = dstY[row + 1], y1 = dstY[row];
            out.addQuad(tex, m_blend, program(), world, {x0, y0, x1 - x0, y1 - y0}, uv, shown);
        }
    }
}

}  // namespace cm::host

/*
 * Shows one rectangle of a texture as a quad inside a content box. Every way of setting a picture
 * ends in setTextureRect(), which fixes the box size and the quad's corner; draw() then applies
 * the flips to both the corner and the texture coordinates. Flips are worked out at each draw, so
 * they can change without setting the picture again.
 */
#include "host/Sprite.h"

#include <utility>

#include "host/DrawList.h"
#include "host/SceneGraph.h"

namespace cm::host {

// The rectangle keeps the picture's own width and height even when rotated. For a rotated 30 by 40
// picture at (10, 20), the top-left corner (0, 0) maps to (10 + 40 - 0, 20 + 0) = (50, 20), the
// top-right of the area it fills in the texture.
QuadUV frameUV(const Texture& texture, Rect2 rect, bool rotated, Rect2 part) {
    const float iw = 1.0f / static_cast<float>(texture.width());
    const float ih = 1.0f / static_cast<float>(texture.height());
    // Picture corners in picture pixels (y down): lower-left, lower-right, upper-left, upper-right.
    const Vec2 pic[4] = {
        {part.x, part.maxY()}, {part.maxX(), part.maxY()}, {part.x, part.y}, {part.maxX(), part.y}};
    QuadUV uv{};
    for (int i = 0; i < 4; ++i) {
        // A rotated picture lies turned a quarter clockwise: its (x, y) is at (height - y, x) of the
        // rectangle.
        const Vec2 t = rotated ? Vec2{rect.x + rect.height - pic[i].y, rect.y + pic[i].x}
                               : Vec2{rect.x + pic[i].x, rect.y + pic[i].y};
        uv.u[i] = t.x * iw;
        uv.v[i] = t.y * ih;
    }
    return uv;
}

Sprite::Sprite(SceneGraph& graph) : Node(graph) {
    setAnchorPoint({0.5f, 0.5f});
}

void Sprite::setSpriteFrame(std::shared_ptr<const SpriteFrame> frame) {
    // A frame without a texture counts as missing too.
    m_placeholder = !frame || !frame->texture;
    if (m_placeholder) {
        frame = std::make_shared<const SpriteFrame>(SpriteFrame::whole(graph().textures().placeholder()));
    }
    m_frame = std::move(frame);
    // Has to come before setTextureRect(), which works out the quad's corner from it.
    m_offset = m_frame->offset;
    setTextureRect(m_frame->rect, m_frame->rotated, m_frame->originalSize);
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    if (!texture) {
        setSpriteFrame(nullptr);
        return;
    }
    setSpriteFrame(std::make_shared<const SpriteFrame>(SpriteFrame::whole(std::move(texture))));
}

void Sprite::setTextureRect(Rect2 rect, bool rotated, Size2 untrimmed) {
    m_rect = rect;
    m_rotated = rotated;
    setContentSize(untrimmed);
    // The offset is between centres, so half the trimmed margin is added to get a corner: 100
    // untrimmed, 60 trimmed and offset 5 give 5 + 20 = 25. A direct call keeps the offset of the
    // last frame set.
    m_quadOrigin = {m_offset.x + (untrimmed.width - rect.width) / 2,
                    m_offset.y + (untrimmed.height - rect.height) / 2};
}

void Sprite::draw(DrawList& out, const Affine& world, Color4B shown) {
    const Texture* tex = texture();
    if (!tex || tex->width() == 0 || tex->height() == 0) {
        return;
    }
    const Size2 size = contentSize();
    float x0 = m_quadOrigin.x, y0 = m_quadOrigin.y;
    // Trimmed margins trade sides when mirrored: with the corner at 25, a width of 60 and a box of
    // 100, it moves to 100 - 25 - 60 = 15.
    if (m_flipX) {
        x0 = size.width - x0 - m_rect.width;
    }
    if (m_flipY) {
        y0 = size.height - y0 - m_rect.height;
    }
    const float x1 = x0 + m_rect.width, y1 = y0 + m_rect.height;
    QuadUV uv = frameUV(*tex, m_rect, m_rotated, {0, 0, m_rect.width, m_rect.height});
    // Mirroring swaps the texture coordinates of opposite corners.
    if (m_flipX) {
        std::swap(uv.u[0], uv.u[1]), std::swap(uv.v[0], uv.v[1]);
        std::swap(uv.u[2], uv.u[3]), std::swap(uv.v[2], uv.v[3]);
    }
    if (m_flipY) {
        std::swap(uv.u[0], uv.u[2]), std::swap(uv.v[0], uv.v[2]);
        std::swap(uv.u[1], uv.u[3]), std::swap(uv.v[1], uv.v[3]);
    }
    out.addQuad(tex, m_blend, program(), world, {x0, y0, x1 - x0, y1 - y0}, uv, shown);
}

}  // namespace cm::host

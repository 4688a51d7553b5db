#include "host/ProgressTimer.h"

#include <cmath>
#include <numbers>

#include "host/SceneGraph.h"

namespace cm::host {

ProgressTimer::ProgressTimer(SceneGraph& graph, Sprite& sprite) : Node(graph), m_sprite(sprite.handle()) {
    table().retain(m_sprite);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sprite.contentSize());
}

ProgressTimer::~ProgressTimer() {
    table().release(m_sprite);
}

Sprite* ProgressTimer::sprite() const {
    return graph().nodeAs<Sprite>(m_sprite);
}

void ProgressTimer::setPercentage(float percent) {
    m_percent = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
}

void ProgressTimer::draw(DrawList& out, const Affine& world, Color4B shown) {
    const Sprite* s = sprite();
    const Texture* tex = s ? s->texture() : nullptr;
    if (!tex || tex->width() == 0 || tex->height() == 0 || m_percent <= 0) {
        return;
    }
    const Size2 size = contentSize();
    const float w = size.width, h = size.height;
    const Rect2 rect = s->textureRect();
    const QuadUV corners = frameUV(*tex, rect, s->isTextureRectRotated(), {0, 0, rect.width, rect.height});
    const float f = m_percent / 100.0f;
    const BlendFunc blend = s->blendFunc();
    // The picture's texture coordinates are affine over the content box. Every shape is given in the
    // unmirrored picture; reverse mirrors positions and coordinates alike.
    auto emit = [&](const Vec2* pts, int n) {
        Vertex q[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = pts[std::min(i, n - 1)];
            const Vec2 at = m_reverse ? Vec2{w - p.x, p.y} : p;
            const float fx = w > 0 ? at.x / w : 0, fy = h > 0 ? at.y / h : 0;
            const float u =
                corners.u[0] + (corners.u[1] - corners.u[0]) * fx + (corners.u[2] - corners.u[0]) * fy;
            const float v =
                corners.v[0] + (corners.v[1] - corners.v[0]) * fx + (corners.v[2] - corners.v[0]) * fy;
            q[i] = makeVertex(world.apply(at), u, v, shown);
        }
        out.addQuad(tex, blend, program(), q);
    };
    if (m_type == Type::Bar) {
        const Vec2 bar[4] = {{0, 0}, {w * f, 0}, {0, h}, {w * f, h}};
        emit(bar, 4);
        return;
    }
    // Radial: triangles from the centre to the box's edge, clockwise from the top middle.
    const Vec2 c{w / 2, h / 2};
    const Vec2 edge[6] = {{w / 2, h}, {w, h}, {w, 0}, {0, 0}, {0, h}, {w / 2, h}};
    const float twoPi = 2 * std::numbers::pi_v<float>;
    auto angleOf = [&](Vec2 p) {
        float a = std::atan2(p.x - c.x, p.y - c.y);
        return a < 0 ? a + twoPi : a;
    };
    const float sweep = f * twoPi;
    for (int i = 0; i < 5; ++i) {
        const float a0 = i == 0 ? 0 : angleOf(edge[i]);
        const float a1 = i == 4 ? twoPi : angleOf(edge[i + 1]);
        if (sweep <= a0) {
            break;
        }
        Vec2 end = edge[i + 1];
        if (sweep < a1) {
            // Where the ray at the sweep angle meets this edge.
            const Vec2 d{std::sin(sweep), std::cos(sweep)};
            const Vec2 e{edge[i + 1].x - edge[i].x, edge[i + 1].y - edge[i].y};
            const float den = d.x * e.y - d.y * e.x;
            const float t = den != 0 ? ((edge[i].x - c.x) * e.y - (edge[i].y - c.y) * e.x) / den : 0;
            end = {c.x + d.x * t, c.y + d.y * t};
        }
        // Triangles as quads with a repeated corner: ll, lr, ul, ur = centre, start, end, end.
        const Vec2 tri[3] = {c, edge[i], end};
        emit(tri, 3);
    }
}

}  // namespace cm::host

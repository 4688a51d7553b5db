/*
 * Records the node's world position over time and draws the trail as a strip of quads. advance
 * ages the stored points, drops those as old as the fade time and appends the present position, so
 * m_points runs from oldest to newest. draw relies on that order and, as the points are already in
 * world space, ignores the matrix.
 */
#include "host/MotionStreak.h"

#include <cmath>

#include "host/DrawList.h"

namespace cm::host {

MotionStreak::MotionStreak(SceneGraph& graph, float fade, float minSegment, float stroke, Color3B color,
                           std::shared_ptr<Texture> texture)
    : Node(graph), m_fade(fade), m_minSegment(minSegment), m_stroke(stroke), m_texture(std::move(texture)) {
    setColor(color);
}

void MotionStreak::advance(float delta) {
    m_advanced += delta;
    for (Point& p : m_points) {
        p.age += delta;
    }
    std::erase_if(m_points, [this](const Point& p) { return p.age >= m_fade; });
    const Vec2 here = parent() ? parent()->convertToWorldSpace(position()) : position();
    if (!m_points.empty()) {
        const Vec2 last = m_points.back().at;
        if (std::hypot(here.x - last.x, here.y - last.y) < m_minSegment) {
            return;
        }
    }
    m_points.push_back({here, 0});
}

void MotionStreak::draw(DrawList& out, const Affine&, Color4B shown) {
    const size_t n = m_points.size();
    if (n < 2 || m_fade <= 0) {
        return;
    }
    // Each point's offset to the strip's edges: half the stroke along the normal of its neighbours.
    std::vector<Vec2> side(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = m_points[i == 0 ? 0 : i - 1].at, b = m_points[i + 1 == n ? i : i + 1].at;
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // For neighbours 10 apart to the right and stroke 8 the offset is (0, 4), which puts the
        // edges 8 apart. Neighbours at the same spot have no direction and give no width.
        side[i] = len > 0 ? Vec2{-dy / len * m_stroke / 2, dx / len * m_stroke / 2} : Vec2{};
    }
    auto vertex = [&](size_t i, float sign) {
        const Point& p = m_points[i];
        Color4B c = shown;
        // Alpha falls with age: 200 at a quarter of the fade time gives 150.
        c.a = static_cast<uint8_t>(std::lround(shown.a * std::clamp(1 - p.age / m_fade, 0.0f, 1.0f)));
        const float v = static_cast<float>(i) / static_cast<float>(n - 1);
        return makeVertex({p.at.x + side[i].x * sign, p.at.y + side[i].y * sign}, sign < 0 ? 0.0f : 1.0f, v,
                          c);
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vertex q[4] = {vertex(i, -1), vertex(i, 1), vertex(i + 1, -1), vertex(i + 1, 1)};
        out.addQuad(m_texture.get(), m_blend, program(), q);
    }
}

}  // namespace cm::host

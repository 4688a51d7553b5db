/*
 * Draws untextured shapes as quads with a null texture. The two layers map their content rectangle
 * through the world transform, while the draw node keeps triangles in its own space until they are
 * cleared and transforms them again on each draw. Colours are combined here unpremultiplied,
 * because makeVertex multiplies in the alpha.
 */
#include "host/DrawShapes.h"

#include <cmath>

namespace cm::host {

namespace {

Color4B times(Color4B a, Color4B b) {
    return {static_cast<uint8_t>(unsigned{a.r} * b.r / 255), static_cast<uint8_t>(unsigned{a.g} * b.g / 255),
            static_cast<uint8_t>(unsigned{a.b} * b.b / 255), static_cast<uint8_t>(unsigned{a.a} * b.a / 255)};
}

// The difference is taken as int, so falling channels work: 200 to 100 at 0.25 gives 175. With t
// from 0 to 1 the result stays between a and b.
uint8_t mix(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(a + (b - a) * t));
}

}  // namespace

void addTriangle(DrawList& out, uint32_t program, BlendFunc blend, const Vec2 (&p)[3], Color4B color) {
    // The last two corners coincide, so one of the quad's two triangles has no area and the other
    // is the shape.
    const Vertex q[4] = {makeVertex(p[0], 0.5f, 0.5f, color), makeVertex(p[1], 0.5f, 0.5f, color),
                         makeVertex(p[2], 0.5f, 0.5f, color), makeVertex(p[2], 0.5f, 0.5f, color)};
    out.addQuad(nullptr, blend, program, q);
}

LayerColor::LayerColor(SceneGraph& graph, Color4B color, Size2 size) : Node(graph) {
    // Kept as the node's own colour and opacity, so they reach draw through `shown` with any
    // cascade from the parent applied.
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(size);
}

void LayerColor::draw(DrawList& out, const Affine& world, Color4B shown) {
    const Size2 s = contentSize();
    out.addQuad(nullptr, m_blend, program(), world, {0, 0, s.width, s.height}, QuadUV{}, shown);
}

LayerGradient::LayerGradient(SceneGraph& graph, Color4B start, Color4B end, Vec2 vector, Size2 size)
    : Node(graph), m_start(start), m_end(end), m_vector(vector) {
    setContentSize(size);
}

void LayerGradient::draw(DrawList& out, const Affine& world, Color4B shown) {
    const Size2 s = contentSize();
    const float len = std::hypot(m_vector.x, m_vector.y);
    // A zero vector falls back to straight down: a layer 50 high then has 0 along its bottom and
    // -50 along its top, negated by the direction, so the top edge takes the start colour.
    const Vec2 dir = len > 0 ? Vec2{m_vector.x / len, m_vector.y / len} : Vec2{0, -1};
    // Each corner's place along the direction, 0 at the start side and 1 at the end side.
    const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    float along[4], low = 0, high = 0;
    for (int i = 0; i < 4; ++i) {
        along[i] = corners[i].x * dir.x + corners[i].y * dir.y;
        low = i == 0 ? along[i] : std::min(low, along[i]);
        high = i == 0 ? along[i] : std::max(high, along[i]);
    }
    Vertex q[4];
    for (int i = 0; i < 4; ++i) {
        // Without any extent along the direction, the whole layer takes the start colour instead
        // of dividing by zero.
        const float t = high > low ? (along[i] - low) / (high - low) : 0;
        const Color4B c{mix(m_start.r, m_end.r, t), mix(m_start.g, m_end.g, t), mix(m_start.b, m_end.b, t),
                        mix(m_start.a, m_end.a, t)};
        q[i] = makeVertex(world.apply(corners[i]), 0.5f, 0.5f, times(c, shown));
    }
    out.addQuad(nullptr, BlendFunc{}, program(), q);
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4B color) {
    const Vec2 a = origin, b{destination.x, origin.y}, c = destination, d{origin.x, destination.y};
    m_triangles.push_back({{a, b, c}, color});
    m_triangles.push_back({{a, c, d}, color});
}

void DrawNode::drawPoint(Vec2 at, float size, Color4B color) {
    const float h = size / 2;
    drawSolidRect({at.x - h, at.y - h}, {at.x + h, at.y + h}, color);
}

void DrawNode::drawSolidPoly(const std::vector<Vec2>& points, Color4B color) {
    // Five points give three triangles: 0-1-2, 0-2-3 and 0-3-4.
    for (size_t i = 2; i < points.size(); ++i) {
        m_triangles.push_back({{points[0], points[i - 1], points[i]}, color});
    }
}

void DrawNode::draw(DrawList& out, const Affine& world, Color4B shown) {
    for (const Triangle& t : m_triangles) {
        const Vec2 p[3] = {world.apply(t.p[0]), world.apply(t.p[1]), world.apply(t.p[2])};
        Color4B c = t.color;
        // Only the shown opacity is applied; the node's colour does not tint the triangles.
        c.a = static_cast<uint8_t>(unsigned{c.a} * shown.a / 255);
        addTriangle(out, program(), BlendFunc{}, p, c);
    }
}

}  // namespace cm::host

#pragma once
// Host nodes that draw untextured shapes through the draw list: a colour
// layer, a two-colour gradient layer and a draw node of filled rectangles,
// points and polygons. Triangles go into the list as quads with a repeated
// corner, so they batch with everything else.

#include <vector>

#include "host/DrawList.h"
#include "host/Node.h"

namespace cm::host {

// A rectangle of the node's content size in the node's colour and opacity.
class LayerColor : public Node {
public:
    static constexpr std::string_view kTypeName = "LayerColor";
    LayerColor(SceneGraph& graph, Color4B color, Size2 size);
    BlendFunc blendFunc() const { return m_blend; }
    void setBlendFunc(BlendFunc b) { m_blend = b; }
    void draw(DrawList& out, const Affine& world, Color4B shown) override;

private:
    BlendFunc m_blend;
};

// From the start colour to the end colour along the vector (the start lies where the vector points
// from); the node's colour and opacity tint both.
class LayerGradient : public Node {
public:
    static constexpr std::string_view kTypeName = "LayerGradient";
    LayerGradient(SceneGraph& graph, Color4B start, Color4B end, Vec2 vector, Size2 size);

    Color3B startColor() const { return {m_start.r, m_start.g, m_start.b}; }
    Color3B endColor() const { return {m_end.r, m_end.g, m_end.b}; }
    void setStartColor(Color3B c) { m_start = {c.r, c.g, c.b, m_start.a}; }
    void setEndColor(Color3B c) { m_end = {c.r, c.g, c.b, m_end.a}; }
    uint8_t startOpacity() const { return m_start.a; }
    uint8_t endOpacity() const { return m_end.a; }
    void setStartOpacity(uint8_t a) { m_start.a = a; }
    void setEndOpacity(uint8_t a) { m_end.a = a; }
    Vec2 vector() const { return m_vector; }
    void setVector(Vec2 v) { m_vector = v; }

    void draw(DrawList& out, const Affine& world, Color4B shown) override;

private:
    Color4B m_start, m_end;
    Vec2 m_vector;
};

class DrawNode : public Node {
public:
    static constexpr std::string_view kTypeName = "DrawNode";
    explicit DrawNode(SceneGraph& graph) : Node(graph) {}

    void drawSolidRect(Vec2 origin, Vec2 destination, Color4B color);
    // A square of `size` units around the point.
    void drawPoint(Vec2 at, float size, Color4B color);
    // Filled as a fan from the first point: convex polygons fill exactly. Fewer than 3 points draw
    // nothing.
    void drawSolidPoly(const std::vector<Vec2>& points, Color4B color);
    void clear() { m_triangles.clear(); }
    size_t triangleCount() const { return m_triangles.size(); }

    void draw(DrawList& out, const Affine& world, Color4B shown) override;

private:
    struct Triangle {
        Vec2 p[3];
        Color4B color;
    };
    std::vector<Triangle> m_triangles;
};

// Adds a triangle of one colour to the list as a quad with a repeated corner.
void addTriangle(DrawList& out, uint32_t program, BlendFunc blend, const Vec2 (&p)[3], Color4B color);

}  // namespace cm::host

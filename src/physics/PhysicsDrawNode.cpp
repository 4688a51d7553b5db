/*
 * Adapts the host's draw node to the target a PhysicsDrawing draws into, and drives that drawing
 * once per frame. Entering the stage schedules updates, and each update clears the host node and
 * draws the whole picture again. The adapter is built on the stack for a single pass and only
 * refers to the host node. Boxes and shapes are handed straight to the PhysicsDrawing, so init has
 * to come before them.
 */
#include "physics/PhysicsDrawNode.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "host/DrawShapes.h"

namespace cm::physics {

namespace {

// The casts keep the low byte of each shift: 0x0033CCB4 becomes red 0, green 0x33, blue 0xCC,
// alpha 0xB4.
host::Color4B colorOf(uint32_t rgba) {
    return {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
            static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)};
}

host::Vec2 at(float x, float y) {
    return {x, y};
}

// Primitives of the debug picture as filled triangles of the host's draw node.
class DrawNodeTarget : public DebugDrawTarget {
public:
    explicit DrawNodeTarget(host::DrawNode& node) : m_node(node) {}

    void drawSolidPolygon(std::span<const float> pointList, uint32_t rgba, float outlineWidth,
                          uint32_t outlineRgba) override {
        std::vector<host::Vec2> points;
        points.reserve(pointList.size() / 2);
        // Testing i + 1 drops a lone last coordinate instead of reading past the span.
        for (size_t i = 0; i + 1 < pointList.size(); i += 2) {
            points.push_back(at(pointList[i], pointList[i + 1]));
        }
        m_node.drawSolidPoly(points, colorOf(rgba));
        outline(points, outlineWidth, colorOf(outlineRgba));
    }

    void drawSolidCircle(Vec center, float radius, Vec axis, uint32_t rgba, uint32_t outlineRgba) override {
        // One corner every 15 degrees; the outline and the fill share these points.
        constexpr int kSides = 24;
        std::vector<host::Vec2> points;
        points.reserve(kSides);
        for (int i = 0; i < kSides; ++i) {
            const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
            points.push_back(at(center.x + radius * std::cos(a), center.y + radius * std::sin(a)));
        }
        m_node.drawSolidPoly(points, colorOf(rgba));
        outline(points, 1, colorOf(outlineRgba));
        // The radius along the body's axis shows how it turns.
        line(at(center.x, center.y), at(center.x + axis.x * radius, center.y + axis.y * radius), 1,
             colorOf(outlineRgba));
    }

    void drawSegment(Vec from, Vec to, uint32_t rgba) override {
        line(at(from.x, from.y), at(to.x, to.y), 1, colorOf(rgba));
    }

private:
    void outline(const std::vector<host::Vec2>& points, float width, host::Color4B color) {
        for (size_t i = 0; i < points.size(); ++i) {
            // The modulo joins the last point back to the first, closing the ring.
            line(points[i], points[(i + 1) % points.size()], width, color);
        }
    }

    // A line `width` wide as a thin rectangle around the segment.
    void line(host::Vec2 a, host::Vec2 b, float width, host::Color4B color) {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::hypot(dx, dy);
        // A zero length would divide by zero below; a zero width means no outline.
        if (length <= 0 || width <= 0) {
            return;
        }
        // The segment's normal, scaled to half the width. From (0, 0) to (10, 0) at width 2 it is
        // (0, 1), so the corners lie at y 1 and y -1.
        const float nx = -dy / length * width / 2, ny = dx / length * width / 2;
        m_node.drawSolidPoly(
            {at(a.x + nx, a.y + ny), at(b.x + nx, b.y + ny), at(b.x - nx, b.y - ny), at(a.x - nx, a.y - ny)},
            color);
    }

    host::DrawNode& m_node;
};

}  // namespace

host::Handle PhysicsDrawNode::createNode(const std::shared_ptr<Physics>& /*world*/) {
    return makeHost<host::DrawNode>();
}

void PhysicsDrawNode::init(const std::shared_ptr<Physics>& world) {
    m_drawing = PhysicsDrawing::create(world);
}

void PhysicsDrawNode::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void PhysicsDrawNode::update(float /*delta*/) {
    onDraw();
}

// Does not clear first, so the world is added to what the node already holds.
void PhysicsDrawNode::drawPhysics() {
    if (auto* node = nativeAs<host::DrawNode>()) {
        DrawNodeTarget target(*node);
        m_drawing->drawPhysics(target);
    }
}

void PhysicsDrawNode::onDraw() {
    if (auto* node = nativeAs<host::DrawNode>()) {
        // Without this, every frame would pile its shapes on those of the last one.
        node->clear();
        DrawNodeTarget target(*node);
        m_drawing->onDraw(target);
    }
}

// Drawn at once and not remembered: the next onDraw clears it, so a lasting shape belongs in
// addShape.
void PhysicsDrawNode::drawSolidPolygon(std::span<const float> pointList, uint32_t rgba, float outlineWidth,
                                       uint32_t outlineRgba) {
    if (auto* node = nativeAs<host::DrawNode>()) {
        DrawNodeTarget(*node).drawSolidPolygon(pointList, rgba, outlineWidth, outlineRgba);
    }
}

std::shared_ptr<BoxShape> PhysicsDrawNode::addBox(float x, float y, float width, float height, Vec anchor) {
    return m_drawing->addBox(x, y, width, height, anchor);
}

void PhysicsDrawNode::addShape(std::shared_ptr<PhysicsDrawable> shape) {
    m_drawing->addShape(std::move(shape));
}

void PhysicsDrawNode::removeShape(PhysicsDrawable& shape) {
    m_drawing->removeShape(shape);
}

}  // namespace cm::physics

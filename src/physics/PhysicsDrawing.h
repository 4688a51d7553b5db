#pragma once
// The debug picture of a world and of boxes a caller adds around it, as draw
// primitives sent to a DebugDrawTarget. This is the drawing side of the
// physics debug-draw node: the node (PhysicsDrawNode, derived from the engine
// layer's Node) holds one PhysicsDrawing and, in its per-frame draw, calls
// onDraw with a target that writes into the host's draw node.
//
// Draw pass: drawables with z order -1, then the world, then the others, each
// group in the order they were added. Colours are 32-bit words, red in the
// highest byte, then green, blue and alpha.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "physics/PhysicsTypes.h"

namespace cm::physics {

class Physics;
class PhysicsDrawing;

class DebugDrawTarget {
public:
    virtual ~DebugDrawTarget() = default;
    // A filled polygon from flat coordinates, outlined `outlineWidth` wide.
    virtual void drawSolidPolygon(std::span<const float> pointList, uint32_t rgba, float outlineWidth,
                                  uint32_t outlineRgba) = 0;
    virtual void drawSolidCircle(Vec center, float radius, Vec axis, uint32_t rgba, uint32_t outlineRgba) = 0;
    virtual void drawSegment(Vec from, Vec to, uint32_t rgba) = 0;
};

class PhysicsDrawable {
public:
    virtual ~PhysicsDrawable() = default;
    virtual void onDraw(DebugDrawTarget& target) = 0;

    std::optional<int> m_zorder;  // -1 draws under the world
    // The drawing it is in; watched weakly, since a caller may keep the drawable past the drawing.
    std::weak_ptr<PhysicsDrawing> m_node;
};

struct BoxColors {
    uint32_t fill;
    uint32_t outline;
    uint32_t highlightFill;
    uint32_t highlightOutline;
};

// Rows 1 and 2; any other id takes row 1.
const BoxColors& boxColors(int colorID);

class BoxShape : public PhysicsDrawable {
public:
    static constexpr const char* kType = "BoxShape";

    BoxShape(float x, float y, float width, float height, Vec anchor = {0.5f, 0.5f});

    void onDraw(DebugDrawTarget& target) override;
    // Leaves its drawing node; nothing once that is gone.
    void remove();
    // Edges included.
    bool testPoint(float px, float py) const;

    float m_x;
    float m_y;
    float m_width;
    float m_height;
    Vec m_anchor;
    float m_pointList[8] = {};
    int colorID = 1;
    bool m_isHightLight = false;
};

// Always shared (create), so that its drawables can tell when it is gone.
class PhysicsDrawing : public std::enable_shared_from_this<PhysicsDrawing> {
public:
    static std::shared_ptr<PhysicsDrawing> create(const std::shared_ptr<Physics>& world);
    PhysicsDrawing(const PhysicsDrawing&) = delete;
    PhysicsDrawing& operator=(const PhysicsDrawing&) = delete;

    // The world's bodies and shapes; nothing once the world is destroyed.
    void drawPhysics(DebugDrawTarget& target);
    void onDraw(DebugDrawTarget& target);

    std::shared_ptr<BoxShape> addBox(float x, float y, float width, float height, Vec anchor = {0.5f, 0.5f});
    void addShape(std::shared_ptr<PhysicsDrawable> shape);
    void removeShape(PhysicsDrawable& shape);
    const std::vector<std::shared_ptr<PhysicsDrawable>>& shapes() const { return m_shapes; }

private:
    explicit PhysicsDrawing(const std::shared_ptr<Physics>& world);

    std::weak_ptr<Physics> m_world;
    std::vector<std::shared_ptr<PhysicsDrawable>> m_shapes;
};

}  // namespace cm::physics

#pragma once
// The debug picture of a physics world as a node: every frame it redraws the
// world's bodies and shapes, with the boxes a caller adds under (z order -1) or
// over them, into the host's draw node. Nothing in the game makes one; it is
// there for debugging a world.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "engine/Node.h"
#include "physics/PhysicsDrawing.h"

namespace cm::physics {

class PhysicsDrawNode : public Node {
public:
    static constexpr std::string_view kModuleName = "PhysicsDrawNode";

    static Ref<PhysicsDrawNode> create(const std::shared_ptr<Physics>& world) {
        return createAs<PhysicsDrawNode>(world);
    }
    static host::Handle createNode(const std::shared_ptr<Physics>& world);
    void init(const std::shared_ptr<Physics>& world);

    // The world alone.
    void drawPhysics();
    // The node's draw pass: boxes under the world, the world, the other boxes. Runs every frame while
    // the node is on stage.
    void onDraw();
    void drawSolidPolygon(std::span<const float> pointList, uint32_t rgba, float outlineWidth,
                          uint32_t outlineRgba);

    std::shared_ptr<BoxShape> addBox(float x, float y, float width, float height, Vec anchor = {0.5f, 0.5f});
    void addShape(std::shared_ptr<PhysicsDrawable> shape);
    void removeShape(PhysicsDrawable& shape);

    void onEnter() override;
    void update(float delta) override;

    PhysicsDrawing& drawing() { return *m_drawing; }

private:
    std::shared_ptr<PhysicsDrawing> m_drawing;
};

}  // namespace cm::physics

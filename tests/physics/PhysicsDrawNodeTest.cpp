// The debug-draw node pictures a world and its boxes in the host's draw node, and draws it headless.

#include "physics/PhysicsDrawNode.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/NodeFixture.h"
#include "host/DrawShapes.h"
#include "host/GlBackend.h"
#include "physics/Body.h"
#include "physics/Physics.h"
#include "physics/PhysicsModule.h"
#include "physics/Shape.h"
#include "support/ImageCompare.h"
#include "support/SourceDir.h"

namespace cm::physics {
namespace {

// Holds a static ground with a box and an edge, and a ball at (270, 400). The tests never step the
// world, so the ball is drawn where it was created.
struct PhysicsDrawNodeTest : test::NodeFixture {
    std::shared_ptr<Physics> world;
    Ref<Node> scene = runScene();

    PhysicsDrawNodeTest() {
        loadModule();
        world = Physics::create(0, -1000, 32);
        auto ground = world->createBody(StaticBodyDef([](BodyDef& d) { d.x = 270; }));
        ground->addBoxShape(DefaultShapeDef(), 400, 40, {0.5f, 1.0f});
        ground->addEdgeShape(DefaultShapeDef(), -200, 200, 200, 200);
        auto ball = world->createBody(DynamicBodyDef([](BodyDef& d) {
            d.x = 270;
            d.y = 400;
        }));
        ball->addCircleShape(DefaultShapeDef(), 60);
    }
    // Lets go of the world before the members are destroyed; otherwise `scene`, declared later,
    // would be released first.
    ~PhysicsDrawNodeTest() override { world.reset(); }

    // The result is dereferenced unchecked, so the node must be backed by a host DrawNode.
    static host::DrawNode& hostOf(PhysicsDrawNode& node) { return *node.nativeAs<host::DrawNode>(); }
};

TEST_F(PhysicsDrawNodeTest, RedrawsTheWorldAndItsBoxesEachPass) {
    const Ref<PhysicsDrawNode> node = PhysicsDrawNode::create(world);
    scene->addChild(*node);
    node->drawPhysics();
    // Taken before any box is added, this count is the baseline for the two passes below.
    const size_t worldOnly = hostOf(*node).triangleCount();
    EXPECT_GT(worldOnly, 0u);

    auto box = node->addBox(100, 100, 40, 20);
    // The box refers weakly to the drawing inside the node, not to the node itself.
    EXPECT_EQ(box->m_node.lock().get(), &node->drawing());
    node->onDraw();  // clears, then boxes and world
    const size_t withBox = hostOf(*node).triangleCount();
    EXPECT_GT(withBox, worldOnly);

    box->remove();
    node->onDraw();
    // Equality matters here: if a pass did not clear the last one, the triangles would pile up
    // past the baseline.
    EXPECT_EQ(hostOf(*node).triangleCount(), worldOnly);
}

// A box the caller keeps outlives the node and its drawing: removing it then is harmless.
TEST_F(PhysicsDrawNodeTest, ABoxOutlivesItsNode) {
    // Declared outside the block so that it is still held after the node's Ref has gone.
    std::shared_ptr<BoxShape> box;
    {
        const Ref<PhysicsDrawNode> node = PhysicsDrawNode::create(world);
        scene->addChild(*node);
        box = node->addBox(100, 100, 40, 20);
        node->removeFromParent();
    }
    // By now the Ref is gone and the node is out of the scene; the frame is ended before checking
    // that the drawing has been freed.
    endFrame();
    EXPECT_TRUE(box->m_node.expired());
    box->remove();
}

TEST_F(PhysicsDrawNodeTest, DrawsAWorldHeadless) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // SDL reads the driver name when its video starts, so the variable has to be set before the
    // backend is built. The final 0 in setenv keeps a driver the environment already names.
    host::GlBackend backend(graph());
    backend.setClearColor({20, 24, 32, 255});
    const Ref<PhysicsDrawNode> node = PhysicsDrawNode::create(world);
    scene->addChild(*node);
    auto under = node->addBox(270, 700, 300, 120);
    under->m_zorder = -1;
    auto marked = node->addBox(120, 820, 120, 60);
    // A second colour row and the highlight put both box styles into the one picture.
    marked->colorID = 2;
    marked->m_isHightLight = true;
    // Called by hand to fill the draw node, since the render below shows what has been recorded
    // there.
    node->onDraw();

    graph().beginFrame();
    backend.render();
    // The process id keeps test processes running side by side from overwriting each other's
    // screenshot.
    const std::string shot =
        (std::filesystem::temp_directory_path() / ("cm_physics_shot_" + std::to_string(getpid()) + ".png"))
            .string();
    ASSERT_TRUE(backend.saveScreenshot(shot));
    const auto image = cm::testing::loadPng(shot);
    // Deleted before the assertion, so a picture that fails to load leaves no file behind.
    std::filesystem::remove(shot);
    ASSERT_TRUE(image);
    const std::string golden = test::sourcePath("tests/physics/golden/debugdraw.png");
    EXPECT_TRUE(cm::testing::matchesGolden(*image, golden, 8, 0.002));
}

}  // namespace
}  // namespace cm::physics

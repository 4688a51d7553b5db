/*
 * Checks what a PhysicsDrawing sends to its target, with no renderer involved. A recording target
 * stores every call in order, so the tests can compare geometry and colours and also read the
 * drawing order from the positions in the list. Boxes are shared with the caller while they point
 * back weakly to their drawing, and the later tests follow what happens when a box is removed, the
 * world is destroyed or the drawing goes first.
 */
#include "physics/PhysicsDrawing.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsWorldFixture.h"

namespace cm::physics {
namespace {

// One record serves all three calls, and `kind` tells how to read `points`: x, y pairs for a
// polygon, centre and radius for a circle, both ends for a segment. Values a call does not have
// stay 0.
struct Recorded {
    std::string kind;
    std::vector<float> points;
    uint32_t rgba = 0;
    float width = 0;
    uint32_t outline = 0;
};

class RecordingTarget : public DebugDrawTarget {
public:
    void drawSolidPolygon(std::span<const float> pointList, uint32_t rgba, float outlineWidth,
                          uint32_t outlineRgba) override {
        calls.push_back({"polygon", {pointList.begin(), pointList.end()}, rgba, outlineWidth, outlineRgba});
    }
    // The unnamed Vec is dropped, so no test here can notice a change in it.
    void drawSolidCircle(Vec center, float radius, Vec, uint32_t rgba, uint32_t outlineRgba) override {
        calls.push_back({"circle", {center.x, center.y, radius}, rgba, 0, outlineRgba});
    }
    void drawSegment(Vec from, Vec to, uint32_t rgba) override {
        calls.push_back({"segment", {from.x, from.y, to.x, to.y}, rgba, 0, 0});
    }
    std::vector<Recorded> calls;
};

using PhysicsDrawingTest = test::WorldFixture<Physics>;

TEST_F(PhysicsDrawingTest, BoxGeometryColoursAndPointTest) {
    auto drawing = PhysicsDrawing::create(world);
    auto box = drawing->addBox(100, 100, 40, 20);
    EXPECT_EQ(box->m_node.lock(), drawing);
    // The box is centred on (100, 100), so it covers x 80 to 120 and y 90 to 110. The edges count
    // as inside, which is why both corners pass and 79.9 and 110.1 do not.
    EXPECT_TRUE(box->testPoint(80, 90));
    EXPECT_TRUE(box->testPoint(120, 110));
    EXPECT_FALSE(box->testPoint(79.9f, 100));
    EXPECT_FALSE(box->testPoint(100, 110.1f));

    RecordingTarget target;
    box->onDraw(target);
    box->colorID = 2;
    box->m_isHightLight = true;
    box->onDraw(target);
    box->colorID = 7;  // no such row: the first
    box->m_isHightLight = false;
    box->onDraw(target);
    ASSERT_EQ(target.calls.size(), 3u);
    // The corners start at the lower left and go round counter-clockwise.
    EXPECT_EQ(target.calls[0].points, (std::vector<float>{80, 90, 120, 90, 120, 110, 80, 110}));
    EXPECT_EQ(target.calls[0].rgba, 0x0033CCB4u);
    EXPECT_EQ(target.calls[0].width, 2);
    // The plain outline differs from the fill in its low byte alone, while the highlighted box
    // gets an outline of another colour and a width of 3 instead of 2.
    EXPECT_EQ(target.calls[0].outline, 0x0033CCDDu);
    EXPECT_EQ(target.calls[1].rgba, 0x333388DDu);
    EXPECT_EQ(target.calls[1].width, 3);
    EXPECT_EQ(target.calls[1].outline, 0xAA69AAFFu);
    EXPECT_EQ(target.calls[2].rgba, 0x0033CCB4u);

    // With a {0, 0} anchor the position is the lower-left corner, so the box covers 0 to 10 on
    // both axes.
    auto corner = std::make_shared<BoxShape>(0, 0, 10, 10, Vec{0, 0});
    EXPECT_TRUE(corner->testPoint(10, 10));
    EXPECT_FALSE(corner->testPoint(-1, 5));
}

TEST_F(PhysicsDrawingTest, UnderBoxesThenTheWorldThenTheRest) {
    auto ball = world->createBody(DynamicBodyDef([](BodyDef& d) { d.y = 64; }));
    ball->addCircleShape(DefaultShapeDef(), 16);
    groundBody->addEdgeShape(DefaultShapeDef(), -100, 0, 100, 0);

    auto drawing = PhysicsDrawing::create(world);
    // Added first yet expected last: the z-order decides, not the order of adding. The differing
    // sizes identify the boxes, as their first x is -10 / 2 = -5 and -30 / 2 = -15.
    auto over = drawing->addBox(0, 0, 10, 10);
    auto under = drawing->addBox(0, 0, 30, 30);
    under->m_zorder = -1;

    RecordingTarget target;
    drawing->onDraw(target);
    std::vector<std::string> kinds;
    for (auto& c : target.calls) {
        kinds.push_back(c.kind);
    }
    ASSERT_GE(kinds.size(), 5u);
    EXPECT_EQ(target.calls.front().points[0], -15);  // the under box first
    EXPECT_EQ(target.calls.back().points[0], -5);    // the over box last
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "circle"), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "segment"), kinds.end());
    for (auto& c : target.calls) {
        if (c.kind == "circle") {
            EXPECT_NEAR(c.points[1], 64, 1e-3);  // pixels, not metres
            EXPECT_NEAR(c.points[2], 16, 1e-3);
        }
    }

    // Removing detaches the box at once, though the caller still holds it.
    over->remove();
    EXPECT_TRUE(over->m_node.expired());
    // The drawing still refers to this world and has to cope with it being destroyed; the under
    // box remains as the single call.
    world->destroy();
    target.calls.clear();
    drawing->onDraw(target);
    ASSERT_EQ(target.calls.size(), 1u);  // the world draws nothing once destroyed
    EXPECT_EQ(target.calls[0].points[0], -15);
}

// A box a caller keeps may outlive the drawing it was added to (the debug node went away).
TEST_F(PhysicsDrawingTest, ABoxOutlivesItsDrawing) {
    // The drawing is a temporary that nothing else holds, so it dies at the end of this statement
    // and the box's weak pointer has expired by the next line.
    std::shared_ptr<BoxShape> box = PhysicsDrawing::create(world)->addBox(0, 0, 10, 10);
    EXPECT_TRUE(box->m_node.expired());
    box->remove();
}

}  // namespace
}  // namespace cm::physics

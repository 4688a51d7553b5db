/*
 * Runs a pixel-based layer over Box2D through real simulation steps and checks what callers can
 * see of it: contact hooks, destruction, definitions, motion, ground queries and one-way
 * platforms. Most tests take the fixture's world with a static ground, drop a 20-pixel box on it,
 * step at 1/60 s and then inspect positions or recorded events. RecordingWorld stands in for the
 * plain world there, so that a test can run its own action in the middle of a step or refuse a
 * contact.
 */
#include "physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include "PhysicsWorldFixture.h"
#include "physics/PhysicsError.h"

namespace cm::physics {
namespace {

using test::kDt;
using test::WorldFixture;

// Records what its hooks see and runs a test's action inside them.
class RecordingWorld : public Physics {
public:
    using Physics::Physics;

    bool onBeginContact(Contact& c) override {
        begins.push_back({c.m_shapeA, c.m_shapeB});
        // Kept past the callback on purpose: tests read the record afterwards to see that its
        // fields were cleared.
        lastRecord = &c;
        // Runs before the base hook, so an action that throws leaves this method without reaching
        // it.
        if (duringBegin) {
            duringBegin(c);
        }
        // The base hook is called whatever result holds, since it stands on the left of &&. A
        // false result then turns the contact down.
        return Physics::onBeginContact(c) && result;
    }
    void onEndContact(Contact& c) override {
        ends.push_back({c.m_shapeA, c.m_shapeB});
        lastRecord = &c;
    }

    struct Seen {
        Shape* a;
        Shape* b;
    };
    std::vector<Seen> begins;
    std::vector<Seen> ends;
    Contact* lastRecord = nullptr;
    std::function<void(Contact&)> duringBegin;
    bool result = true;
};

using WorldTest = WorldFixture<RecordingWorld>;

TEST_F(WorldTest, StepIsCappedAtSixtyMilliseconds) {
    world->destroyBody(*groundBody);
    auto body = world->createBody(DynamicBodyDef([](BodyDef& d) { d.gravityScale = 0; }));
    body->setVelocity(100, 0);
    // At 100 px/s a step of 0.1 s would move the body 10 px, but the cap of 0.06 s leaves 6. A
    // step of 0.05 s is under the cap and gives the full 5.
    for (auto [dt, advance] : {std::pair{0.1f, 6.0f}, {0.05f, 5.0f}}) {
        float before = body->getPosition().x;
        world->step(dt, 8, 3);
        EXPECT_NEAR(body->getPosition().x - before, advance, 1e-3) << "dt " << dt;
    }
    EXPECT_THROW(world->step(-1, 8, 3), PhysicsError);
}

TEST_F(WorldTest, ContactRecordsNameKnownShapesAndAreClearedAfterEachCallback) {
    // The box's lower edge starts at y = 5. Under 1000 px/s^2 it needs about 0.1 s, or six steps,
    // to land, so 30 steps leave ample time.
    auto box = dynamicBox(0, 15);
    Vec fromBox, fromGround;
    std::optional<Vec> point;
    bool touching = false;
    // Normal, point and touching state have to be copied here, because the record is emptied once
    // the callback returns.
    world->duringBegin = [&](Contact& c) {
        fromBox = c.getNormal(*box);
        fromGround = c.getNormal(*groundBody);
        point = c.getPoint();
        touching = c.isTouching();
    };
    steps(30);
    // Seen from a body, the normal points towards the other party.
    EXPECT_NEAR(fromBox.y, -1, 1e-4);
    EXPECT_NEAR(fromGround.y, 1, 1e-4);
    ASSERT_TRUE(point.has_value());
    EXPECT_NEAR(point->y, 0, 1);
    EXPECT_TRUE(touching);
    ASSERT_EQ(world->begins.size(), 1u);
    Shape* boxShape = box->shapes().begin()->second.get();
    const auto& seen = world->begins[0];
    // Which of the two shapes comes first is not fixed, so both orders are accepted.
    EXPECT_TRUE((seen.a == ground.get() && seen.b == boxShape) ||
                (seen.a == boxShape && seen.b == ground.get()));

    Contact& record = *world->lastRecord;
    EXPECT_FALSE(record.valid());
    EXPECT_EQ(record.m_shapeA, nullptr);
    EXPECT_EQ(record.m_shapeB, nullptr);
    EXPECT_EQ(record.m_shape, nullptr);
    EXPECT_EQ(record.m_otherShape, nullptr);
    EXPECT_THROW(record.getNormal(*box), PhysicsError);

    // Moving the box far above the ground separates the pair, and the following steps report the
    // end of the contact.
    box->setXY(0, 300);
    steps(2);
    ASSERT_EQ(world->ends.size(), 1u);
    EXPECT_FALSE(world->lastRecord->valid());
}

TEST_F(WorldTest, UnknownShapeReachesBeginWithAnAbsentFieldAndNoEnd) {
    auto body = world->createBody(DynamicBodyDef([](BodyDef& d) { d.y = 15; }));
    b2PolygonShape square;
    // Box2D takes half sizes in metres. At 32 px per metre, 0.3 becomes 9.6 px, close to the 10 px
    // of the usual box.
    square.SetAsBox(0.3f, 0.3f);
    body->native().CreateFixture(&square, 1.0f);  // made behind the layer's back
    steps(30);
    ASSERT_EQ(world->begins.size(), 1u);
    const auto& seen = world->begins[0];
    // The ground is known and the raw fixture has no Shape, so exactly one side is null. A begin
    // hook must therefore be ready for a null shape.
    EXPECT_TRUE((seen.a == nullptr) != (seen.b == nullptr));
    body->setXY(0, 300);
    steps(2);
    // Unlike the begin hook, the end hook is skipped when one of the shapes is unknown.
    EXPECT_TRUE(world->ends.empty());
}

TEST_F(WorldTest, NotBeginAndNotEndSilenceTheHooks) {
    auto box = world->createBody(DynamicBodyDef([](BodyDef& d) { d.y = 15; }));
    ShapeDef def = DefaultShapeDef();
    def.density = 1;
    def.notBeginCallback = 1;
    def.notEndCallback = 1;
    auto shape = box->addBoxShape(def, 20, 20);
    steps(30);
    EXPECT_TRUE(world->begins.empty());
    EXPECT_NEAR(box->getPosition().y, 10, 1);  // still collides
    // Switched on while the shapes still touch: the begin went unreported, yet the end is now
    // delivered.
    shape->enableCallback();
    box->setXY(0, 300);
    steps(2);
    EXPECT_EQ(world->ends.size(), 1u);
}

TEST_F(WorldTest, RefusedBeginStaysRefusedForTheWholeContact) {
    world->result = false;
    auto box = dynamicBox(0, 15);
    steps(60);
    // One second of free fall covers about 500 px, far beyond the 40 px thick ground. If the
    // refusal held for one step only, the box would be caught inside it.
    EXPECT_LT(box->getPosition().y, -100);  // fell through the ground
}

TEST_F(WorldTest, HookErrorsAreReportedAndTheWorldGoesOn) {
    // Static storage lets the sink lambda use the list without a capture.
    static std::vector<std::string> reported;
    reported.clear();
    setErrorSink([](const std::string& m) { reported.push_back(m); });
    world->duringBegin = [](Contact&) { throw PhysicsError("hook failed"); };
    auto box = dynamicBox(0, 15);
    steps(30);
    // Restored before the ASSERT below, which returns from the test on failure and would otherwise
    // leave the sink set for later tests.
    setErrorSink(nullptr);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("hook failed"), std::string::npos);
    // The exception must not escape through Box2D's step, which would leave the world locked. A
    // hook that throws does not refuse the contact either, so the box still comes to rest at y =
    // 10.
    EXPECT_FALSE(world->isLocked());
    EXPECT_NEAR(box->getPosition().y, 10, 1);
}

TEST_F(WorldTest, StructuralChangesInsideACallbackAreDeferredOrRefused) {
    auto box = dynamicBox(0, 15);
    auto other = dynamicBox(500, 15);
    std::vector<std::string> refused;
    world->duringBegin = [&](Contact&) {
        box->addXY(0, 0);  // sends nothing, so allowed
        // These calls need an unlocked world. During a step they throw PhysicsError instead of
        // being queued.
        for (auto& [name, op] : std::vector<std::pair<std::string, std::function<void()>>>{
                 {"addXY", [&] { box->addXY(1, 0); }},
                 {"setXY", [&] { box->setXY(1, 0); }},
                 {"createBody", [&] { world->createBody(DynamicBodyDef()); }},
                 {"step", [&] { world->step(kDt, 1, 1); }},
                 {"destroy world", [&] { world->destroy(); }},
                 {"resetBox", [&] { ground->resetBox(10, 10); }}}) {
            try {
                op();
            } catch (const PhysicsError&) {
                refused.push_back(name);
            }
        }
        // Removal, in contrast, is accepted inside the callback, and the native fixtures are freed
        // after the step. The alive() test keeps a second run of this hook from destroying the box
        // again.
        if (box->alive()) {
            box->destroy();
            other->removeAllShape();
        }
    };
    steps(30);
    // Each run of the hook could add six names, so this total also shows that it ran once,
    // although two boxes were falling.
    EXPECT_EQ(refused.size(), 6u);
    EXPECT_FALSE(box->alive());
    EXPECT_EQ(world->bodies().count(box->handle()), 0u);
    EXPECT_TRUE(other->shapes().empty());
    EXPECT_EQ(other->native().GetFixtureList(), nullptr);  // freed after the step
    EXPECT_EQ(world->shapes().size(), 1u);                 // the ground alone
}

TEST_F(WorldTest, DestroyingABodyTakesItsShapesFromEitherEntryPoint) {
    for (bool viaWorld : {false, true}) {
        auto body = dynamicBox(0, 100);
        // The shared pointer keeps the wrapper object in memory after its shape is destroyed, so
        // that its state can be inspected.
        std::shared_ptr<Shape> shape = body->shapes().begin()->second;
        // A pass rule makes the shape its own m_owner, and the next line ties the body to the
        // shape. Destruction has to clear both links.
        shape->setPassWay("up");
        body->m_owner = shape.get();
        viaWorld ? world->destroyBody(*body) : body->destroy();
        EXPECT_EQ(shape->body(), nullptr);
        EXPECT_EQ(shape->m_owner, nullptr);
        EXPECT_EQ(body->m_owner, nullptr);
        EXPECT_EQ(world->shapes().count(shape->handle()), 0u);
        // What remains is the ground, so neither way of destroying the body leaves an entry in the
        // world's tables.
        EXPECT_EQ(world->shapes().size(), 1u);
        EXPECT_EQ(world->bodies().size(), 1u);
        EXPECT_THROW(shape->getFriction(), PhysicsError);
        EXPECT_THROW(body->getPosition(), PhysicsError);
        EXPECT_THROW(world->destroyBody(*body), PhysicsError);
    }
}

TEST_F(WorldTest, DestroyingTheWorldInvalidatesEveryWrapper) {
    auto box = dynamicBox(0, 100);
    std::shared_ptr<Shape> shape = box->shapes().begin()->second;
    // The handle is saved first because it is needed to look the world up after destruction.
    Handle handle = world->handle();
    EXPECT_EQ(Physics::find(handle), world.get());
    world->destroy();
    EXPECT_EQ(Physics::find(handle), nullptr);
    EXPECT_FALSE(world->alive());
    EXPECT_FALSE(box->alive());
    EXPECT_FALSE(shape->alive());
    EXPECT_TRUE(world->bodies().empty());
    EXPECT_TRUE(world->shapes().empty());
    // Callers may still hold these wrappers after the world is gone. Each use has to throw rather
    // than reach into Box2D objects that no longer exist.
    EXPECT_THROW(box->setVelocity(1, 1), PhysicsError);
    EXPECT_THROW(box->destroy(), PhysicsError);
    EXPECT_THROW(shape->testPoint(0, 0), PhysicsError);
    EXPECT_THROW(world->step(kDt, 8, 3), PhysicsError);
    EXPECT_THROW(world->createBody(DynamicBodyDef()), PhysicsError);
}

TEST_F(WorldTest, IsStaticAnswersFromTheCreationType) {
    // Changing the type on the native body goes round the wrapper. isStatic() keeps to the type
    // given at creation, while getType() reports the current one.
    groundBody->native().SetType(b2_dynamicBody);
    EXPECT_TRUE(groundBody->isStatic());
    EXPECT_EQ(groundBody->getType(), BODY_TYPE_DYNAMIC);
}

TEST_F(WorldTest, BadDefinitionsAreRefused) {
    auto body = world->createBody(DynamicBodyDef());
    ShapeDef def = DefaultShapeDef();
    // Three kinds of bad outline: nine points where a Box2D polygon takes at most eight, points on
    // one line that enclose no area, and five numbers that do not form pairs.
    const float nine[] = {0, 0, 1, 0, 2, 1, 3, 2, 3, 3, 2, 4, 1, 4, 0, 3, -1, 1};
    const float line[] = {0, 0, 10, 0, 20, 0};
    const float odd[] = {0, 0, 10, 0, 10};
    EXPECT_THROW(body->addPolygonShape(def, nine), PhysicsError);
    EXPECT_THROW(body->addPolygonShape(def, line), PhysicsError);
    EXPECT_THROW(body->addPolygonShape(def, odd), PhysicsError);
    EXPECT_THROW(body->addBoxShape(def, 0, 10), PhysicsError);
    EXPECT_THROW(body->addCircleShape(def, -1), PhysicsError);
    EXPECT_THROW(body->addEdgeShape(def, 1, 1, 1, 1), PhysicsError);
    // The first value that no longer fits in the 16 bits of a Box2D mask.
    def.maskBits = 0x10000;
    EXPECT_THROW(body->addCircleShape(def, 5), PhysicsError);
    def = DefaultShapeDef();
    def.density = -1;
    EXPECT_THROW(body->addCircleShape(def, 5), PhysicsError);
    // A refused definition must leave nothing behind on the body.
    EXPECT_TRUE(body->shapes().empty());
    EXPECT_THROW(world->createBody(BodyDef{.type = 3}), PhysicsError);
    EXPECT_THROW(world->createBody(BodyDef{.x = std::numeric_limits<float>::quiet_NaN()}), PhysicsError);
    // The last argument is the number of pixels per metre, and zero could not be used to convert
    // lengths.
    EXPECT_THROW(Physics::create(0, -10, 0), PhysicsError);

    auto circle = body->addCircleShape(DefaultShapeDef(), 5);
    // The same outline rules can be asked as a question, which answers false instead of throwing.
    EXPECT_FALSE(circle->isValidVertices(nine));
    EXPECT_FALSE(circle->isValidVertices(line));
    const float square[] = {0, 0, 10, 0, 10, 10, 0, 10};
    EXPECT_TRUE(circle->isValidVertices(square));
}

TEST_F(WorldTest, ShapeInfoAndResetKeepTheShapeAndItsSettings) {
    auto body = world->createBody(DynamicBodyDef([](BodyDef& d) { d.y = 200; }));
    ShapeDef def = DefaultShapeDef();
    def.density = 2;
    def.friction = 0.7f;
    def.categoryBits = 0x0004;
    const float square[] = {0, 0, 32, 0, 32, 32, 0, 32};
    auto shape = body->addPolygonShape(def, square);
    ShapeInfo info = shape->getShapeInfo();
    EXPECT_EQ(info.kind, "Polygon");
    ASSERT_EQ(info.points.size(), 4u);
    // Box2D may start the outline at another corner, so the test looks for the point (32, 32)
    // anywhere in the list. The tolerance covers the conversion to metres and back.
    EXPECT_TRUE(std::any_of(info.points.begin(), info.points.end(),
                            [](Vec v) { return std::abs(v.x - 32) < 1e-3f && std::abs(v.y - 32) < 1e-3f; }));
    EXPECT_EQ(shape->getType(), 2);

    // A reset changes the geometry under the same handle, so references held elsewhere stay good.
    // Friction and filter have to carry over to the new form.
    Handle handle = shape->handle();
    shape->resetCircle(16, 5, 0);
    EXPECT_EQ(shape->handle(), handle);
    EXPECT_EQ(shape->getShapeInfo().kind, "Circle");
    EXPECT_NEAR(shape->getShapeInfo().radius, 16, 1e-4);
    EXPECT_FLOAT_EQ(shape->getFriction(), 0.7f);
    EXPECT_EQ(shape->getFilter().categoryBits, 0x0004);
    // A single fixture on the body proves that the old one was removed and not merely joined by
    // the new one.
    EXPECT_EQ(body->native().GetFixtureList()->GetNext(), nullptr);
    shape->setFilter(0x0008, 0x00FF, -1);
    // setFilter() changes the live filter, whereas category() goes on answering with the value
    // from the definition.
    EXPECT_EQ(shape->category(), 0x0004);  // the creation value
    // Box2D stores the group index in a signed 16-bit number, so 40000 is above the limit of
    // 32767.
    EXPECT_THROW(shape->setFilter(0x0008, 0x00FF, 40000), PhysicsError);
    shape->resetEdge(-10, 0, 10, 0);
    EXPECT_EQ(shape->getShapeInfo().points[1], (Vec{10, 0}));
}

TEST_F(WorldTest, AnglesAreDegrees) {
    auto body = dynamicBox(0, 100);
    body->setAngle(90);
    EXPECT_NEAR(body->getAngle(), 90, 1e-4);
    // The vector (-1, 0) points left, which is 180 degrees.
    body->setAngleVetor(-1, 0);
    EXPECT_NEAR(body->getAngle(), 180, 1e-4);
    body->setTransform(10, 20, 45);
    EXPECT_NEAR(body->getPosition().x, 10, 1e-4);
    // A local offset of 10 px along x, turned by 45 degrees, rises by 10 * sin 45 = 7.07, so the
    // point lies at y = 27.07.
    EXPECT_NEAR(body->getWorldPoint(10, 0).y, 20 + 10 * 0.70710678f, 1e-3);
}

TEST_F(WorldTest, OwnGravityReplacesTheWorldsForThatBody) {
    auto rising = dynamicBox(-200, 1000);
    auto falling = dynamicBox(200, 1000);
    rising->setGravity(0, 500);
    EXPECT_EQ(rising->getGravity(), (Vec{0, 500}));
    EXPECT_NEAR(falling->getGravity().y, -1000, 1e-3);
    steps(30);
    // Thirty steps are half a second: 500 * 0.5 = 250 upwards and -1000 * 0.5 = -500 downwards.
    // Both start at y = 1000, so neither meets the ground in that time.
    EXPECT_NEAR(rising->getVelocity().y, 250, 5);
    EXPECT_NEAR(falling->getVelocity().y, -500, 5);
}

TEST_F(WorldTest, GroundQueries) {
    auto box = dynamicBox(0, 15);
    EXPECT_FALSE(box->getGround().has_value());
    steps(60);
    auto g = box->getGround();
    ASSERT_TRUE(g.has_value());
    EXPECT_NEAR(g->normal.y, 1, 1e-4);
    EXPECT_EQ(g->shape, ground);

    // The ray passes through the box that casts it and stops at the ground. Starting at least 100
    // px up, a length of 500 gets there and one of 50 does not.
    auto hit = box->rayCastDownOnGround(0, 100, 500);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->shape, ground);
    EXPECT_NEAR(hit->hit.point.y, 0, 0.5);
    EXPECT_FALSE(box->rayCastDownOnGround(0, 100, 50).has_value());
    EXPECT_THROW(box->rayCastDownOnGround(0, 100, 0), PhysicsError);
    // The box still rests on the shape; clearing the flag alone is enough for it to stop counting
    // as ground.
    ground->setIsGround(false);
    EXPECT_FALSE(box->getGround().has_value());
}

TEST_F(WorldTest, DisabledContactLetsTheBodyFallThrough) {
    auto box = dynamicBox(0, 15);
    steps(30);
    EXPECT_NEAR(box->getPosition().y, 10, 1);
    // Called on a box already at rest, this must take effect on the existing contact. Half a
    // second of falling from y = 10 then covers about 125 px.
    box->disabledContact(*ground);
    steps(30);
    EXPECT_LT(box->getPosition().y, -50);
}

TEST_F(WorldTest, VelocityCurveDrivesTheBody) {
    auto body = dynamicBox(0, 500);
    body->setGravityScale(0);
    body->setAccelVelocity(1, 0, 100, 102);
    EXPECT_NEAR(body->getVelocity().x, 100, 1e-3);
    // Curve 102 adds 2000 over 0.15 s by a quadratic ease-in. Halfway through, the speed is 100 +
    // 2000 * 0.5^2 = 600.
    body->update(0.075f);
    EXPECT_NEAR(body->getVelocity().x, 600, 0.1);
    // With no curve number the speed is constant. After one update the curve is dropped and the
    // body keeps its 50 px/s.
    body->setAccelVelocity(0, 1, 50);
    body->update(1);
    EXPECT_FALSE(body->accel().has_value());
    EXPECT_NEAR(body->getVelocity().y, 50, 1e-3);
    EXPECT_THROW(body->setAccelVelocity(1, 0, 100, 7), PhysicsError);
}

// One-way platform at y 100..120; a box below moving up, or above falling.
struct PassCase {
    const char* name;
    std::function<void(Shape&)> set;
    bool passesFromBelow;
    bool passesFromAbove;
    // GoogleTest finds this function by its name and prints the case's name in place of raw bytes.
    friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }
};

class PassWayTest : public WorldFixture<Physics>, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassWayTest, OneWayRuleByTheNormalSeenFromTheTarget) {
    const PassCase& c = GetParam();
    auto platformBody = world->createBody(StaticBodyDef([](BodyDef& d) { d.y = 110; }));
    auto platform = platformBody->addBoxShape(DefaultShapeDef(), 200, 20);
    c.set(*platform);

    // The boxes sit at x = -50 and 50, so they never meet, and both lie within the platform's 200
    // px width.
    auto up = dynamicBox(-50, 60);
    up->setGravityScale(0);
    up->setVelocity(0, 200);  // slow enough to spend many steps inside
    auto down = dynamicBox(50, 200);
    steps(90);
    // In 90 steps the rising box travels 300 px if it is let through, and otherwise stays under
    // the platform. The falling box rests at about y = 130 when blocked and drops to the ground
    // when not.
    EXPECT_EQ(up->getPosition().y > 120, c.passesFromBelow) << c.name << " from below";
    EXPECT_EQ(down->getPosition().y < 100, c.passesFromAbove) << c.name << " from above";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PassWayTest,
    ::testing::Values(PassCase{"none", [](Shape&) {}, false, false},
                      PassCase{"up", [](Shape& s) { s.setPassWay("up"); }, true, false},
                      PassCase{"1", [](Shape& s) { s.setPassWay(1); }, true, false},
                      PassCase{"down", [](Shape& s) { s.setPassWay("down"); }, false, true},
                      PassCase{"all", [](Shape& s) { s.setPassWay(12); }, true, true},
                      PassCase{"unknown", [](Shape& s) { s.setPassWay(7); }, false, false},
                      PassCase{"back to 0",
                               [](Shape& s) {
                                   // Setting a full pass first shows that 0 really removes an
                                   // existing rule.
                                   s.setPassWay("all");
                                   s.setPassWay(0);
                               },
                               false, false}),
    [](const auto& p) {
        // GoogleTest accepts only letters, digits and underscores in the names of parameterised
        // tests, so the space in "back to 0" has to go.
        std::string n = p.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(WorldTest, PassWaySettings) {
    // The word "up" is stored as the number 1. Setting a rule also turns on begin callbacks and
    // makes the shape its own owner.
    ground->setPassWay("up");
    EXPECT_EQ(ground->m_owner, ground.get());
    EXPECT_EQ(ground->passWay().numberOr(0), 1);
    EXPECT_TRUE(ground->beginCallbackEnabled());
    // An unrecognised word is kept as given and still counts as a rule, though the platform test
    // shows that an unrecognised number lets nothing through.
    ground->setPassWay("sideways");
    EXPECT_EQ(ground->passWay().textOr(""), "sideways");
    EXPECT_TRUE(ground->hasPassWayRule());
    // Zero undoes all of it: the rule, the owner link and the callbacks.
    ground->setPassWay(0);
    EXPECT_EQ(ground->m_owner, nullptr);
    EXPECT_FALSE(ground->hasPassWayRule());
    EXPECT_FALSE(ground->beginCallbackEnabled());
    EXPECT_FALSE(ground->endCallbackEnabled());
}

TEST(PhysicsModuleTest, LoadingAgainChangesNothing) {
    loadModule();
    loadModule();
    EXPECT_TRUE(isModuleLoaded());
    auto w = Physics::create(0, 0, 10);
    EXPECT_EQ(Physics::find(w->handle()), w.get());
}

}  // namespace
}  // namespace cm::physics

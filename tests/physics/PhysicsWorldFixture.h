#pragma once
// A loaded physics layer and one world with a static ground whose top edge
// lies at y = 0 (pixels; 32 per metre; gravity 1000 px/s^2 downward).

#include <memory>

#include <gtest/gtest.h>

#include "physics/Body.h"
#include "physics/Physics.h"
#include "physics/PhysicsModule.h"
#include "physics/Shape.h"

namespace cm::physics::test {

inline constexpr float kDt = 1.0f / 60;

template <class World = Physics>
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        loadModule();
        world = Physics::create<World>(0, -1000, 32);
        groundBody = world->createBody(StaticBodyDef());
        ShapeDef def = DefaultShapeDef();
        def.isGround = 1;
        ground = groundBody->addBoxShape(def, 2000, 40, {0.5f, 1.0f});
    }

    std::shared_ptr<Body> dynamicBox(float x, float y, float size = 20) {
        auto body = world->createBody(DynamicBodyDef([&](BodyDef& d) {
            d.x = x;
            d.y = y;
        }));
        ShapeDef def = DefaultShapeDef();
        def.density = 1;
        body->addBoxShape(def, size, size);
        return body;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            world->step(kDt, 8, 3);
        }
    }

    std::shared_ptr<World> world;
    std::shared_ptr<Body> groundBody;
    std::shared_ptr<Shape> ground;
};

}  // namespace cm::physics::test

// A fixed scene stepped 600 times gives the same positions in every run: the
// hash of every body's position and angle bits is pinned.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsWorldFixture.h"

namespace cm::physics {
namespace {

// Builds a new world on each call, so two runs share no bodies. The pinned hash depends on every
// number here, on the order of creation and on the step arguments; changing one of them means
// pinning a new value.
uint64_t runScene() {
    loadModule();
    auto world = Physics::create(0, -980, 30);
    auto ground = world->createBody(StaticBodyDef());
    ground->addEdgeShape(DefaultShapeDef(), -600, 0, 600, 0);
    ground->addEdgeShape(DefaultShapeDef(), -600, 0, -600, 800);
    ground->addEdgeShape(DefaultShapeDef(), 600, 0, 600, 800);
    ShapeDef def = DefaultShapeDef();
    def.density = 1;
    def.restitution = 0.3f;
    // Six rows of ten bodies, each turned differently. Body 23, for example, starts at x 3 * 50 -
    // 225 = -75, y 100 + 2 * 60 = 220, with angle 161.
    for (int i = 0; i < 60; ++i) {
        auto body = world->createBody(DynamicBodyDef([i](BodyDef& d) {
            d.x = static_cast<float>((i % 10) * 50 - 225);
            d.y = static_cast<float>(100 + (i / 10) * 60);
            d.angle = static_cast<float>(i * 7);
        }));
        if (i % 3 == 0) {
            body->addCircleShape(def, 12);
        } else {
            body->addBoxShape(def, 24, 18);
        }
    }
    for (int i = 0; i < 600; ++i) {
        world->step(1.0f / 60, 8, 3);
    }
    // FNV-1a over the bodies in creation (handle) order.
    std::vector<std::pair<Handle, Body*>> bodies;
    for (auto& [h, b] : world->bodies()) {
        bodies.emplace_back(h, b.get());
    }
    // Pairs compare by handle first, so the hash does not depend on the order in which the world's
    // container yields its bodies.
    std::sort(bodies.begin(), bodies.end());
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float f) {
        // Hashing the bits lets no rounding hide a difference. Shifting takes the low byte first
        // on any machine.
        uint32_t bits = std::bit_cast<uint32_t>(f);
        for (int k = 0; k < 4; ++k) {
            hash = (hash ^ ((bits >> (8 * k)) & 0xFF)) * 1099511628211ull;
        }
    };
    for (auto& [h, b] : bodies) {
        mix(b->getPosition().x);
        mix(b->getPosition().y);
        mix(b->getAngle());
    }
    return hash;
}

TEST(DeterminismTest, SixHundredStepsGiveTheSamePositionsEveryRun) {
    uint64_t first = runScene();
    // Two runs in one process catch state leaking between worlds; the pinned value catches a
    // change from one build to another.
    EXPECT_EQ(runScene(), first);
    EXPECT_EQ(first, 2287512206233419070ull) << first;
}

}  // namespace
}  // namespace cm::physics

// Time per world step: 100, 500 and 2,000 dynamic boxes falling onto a static
// ground with contacts dispatched, through the physics layer and in bare Box2D.
// physics_step/ours over physics_step/box2d is the layer's cost.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "physics/Body.h"
#include "physics/Physics.h"
#include "physics/PhysicsModule.h"
#include "physics/Shape.h"

namespace {

// Both benchmarks build a fresh world in each pass with the clock paused, time the run of kSteps
// steps, and pause again to tear the world down. They share the start positions from columnX and
// rowY; ours passes them to the layer as they are, while box2d divides lengths by kPpm. Each side
// counts begun contacts, so begins_per_run shows whether the two worlds did a similar amount of
// contact work.
constexpr int kSteps = 240;
constexpr float kPpm = 32;
// With 240 steps of 1/60 s, each pass simulates 4 seconds.
constexpr float kDt = 1.0f / 60;

// 25 columns, 24 apart, from -300 to 276. Body 30 is in column 5, at 5 * 24 - 300 = -180.
float columnX(int i) {
    return static_cast<float>((i % 25) * 24 - 300);
}
// A new row every 25 bodies: body 30 is in row 1, at 40 + 24 = 64. With boxes 20 wide and high,
// neighbours start 4 apart and do not touch.
float rowY(int i) {
    return static_cast<float>(40 + (i / 25) * 24);
}

// Counts contacts on top of the layer's own dispatch: a begin is passed on to the base class and
// its answer returned, while an end is only counted.
class CountingWorld : public cm::physics::Physics {
public:
    using Physics::Physics;
    bool onBeginContact(cm::physics::Contact& contact) override {
        ++begins;
        return Physics::onBeginContact(contact);
    }
    void onEndContact(cm::physics::Contact&) override { ++ends; }
    long begins = 0;
    long ends = 0;
};

void ours(benchmark::State& state) {
    using namespace cm::physics;
    loadModule();
    long contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Gravity is scaled like the lengths: -10 * 32 = -320 here stands for the -10 given to
        // bare Box2D.
        auto world = Physics::create<CountingWorld>(0, -10 * kPpm, kPpm);
        auto ground = world->createBody(StaticBodyDef());
        ground->addBoxShape(DefaultShapeDef(), 1400, 40, {0.5f, 1.0f});
        ShapeDef def = DefaultShapeDef();
        def.density = 1;
        for (int i = 0; i < state.range(0); ++i) {
            auto body = world->createBody(DynamicBodyDef([i](BodyDef& d) {
                d.x = columnX(i);
                d.y = rowY(i);
            }));
            body->addBoxShape(def, 20, 20);
        }
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            world->step(kDt, 8, 3);
        }
        // Taken before destroy, while the world and its counter are still there.
        contacts += world->begins;
        state.PauseTiming();
        world->destroy();
        state.ResumeTiming();
    }
    // Rate and invert together give seconds per step: 10 passes are 2400 steps, and 1.2 s over
    // them shows as 0.5 ms.
    state.counters["step"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["begins_per_run"] =
        static_cast<double>(contacts) / static_cast<double>(state.iterations());
}

class CountingListener : public b2ContactListener {
public:
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
    long begins = 0;
    long ends = 0;
};

void box2d(benchmark::State& state) {
    long contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0, -10));
        CountingListener listener;
        // The world holds only a plain pointer to the listener, so the listener must live through
        // all the stepping; the reset below ends the world first.
        world->SetContactListener(&listener);
        b2BodyDef groundDef;
        b2Body* ground = world->CreateBody(&groundDef);
        b2PolygonShape groundBox;
        // SetAsBox takes half sizes, so this is 1400 by 40 before scaling. Its centre at -20 puts
        // the top at y = 0, 30 below the bottom edge of the lowest boxes.
        groundBox.SetAsBox(700 / kPpm, 20 / kPpm, b2Vec2(0, -20 / kPpm), 0);
        ground->CreateFixture(&groundBox, 0);
        b2PolygonShape box;
        box.SetAsBox(10 / kPpm, 10 / kPpm);
        for (int i = 0; i < state.range(0); ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.position.Set(columnX(i) / kPpm, rowY(i) / kPpm);
            b2Body* body = world->CreateBody(&bd);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.density = 1;
            fd.friction = 0.2f;
            body->CreateFixture(&fd);
        }
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            // The same 8 velocity and 3 position iterations as the layer's step; a change on one
            // side alone would spoil the ratio.
            world->Step(kDt, 8, 3);
        }
        contacts += listener.begins;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["step"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["begins_per_run"] =
        static_cast<double>(contacts) / static_cast<double>(state.iterations());
}

// 100, 500 and 2,000 bodies, each run for at least 2 s.
void sizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->MinTime(2.0)->ArgName("bodies")->Arg(100)->Arg(500)->Arg(2000);
}

}  // namespace

BENCHMARK(ours)->Name("physics_step/ours")->Apply(sizes);
BENCHMARK(box2d)->Name("physics_step/box2d")->Apply(sizes);

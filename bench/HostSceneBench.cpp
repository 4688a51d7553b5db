// A busy screen: 500, 2,000 or 8,000 sprites from one atlas and 100 labels. Figures: CPU time to build the
// frame's draw list (the null path, no GL) still and with every sprite moving, and a headless GL frame with
// its draw calls (SDL's offscreen driver, Mesa's software GL).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessGl.h"
#include "host/DrawList.h"
#include "host/GlBackend.h"
#include "host/Label.h"
#include "host/ObjectTable.h"
#include "host/Scene.h"
#include "host/SceneGraph.h"
#include "host/Sprite.h"

namespace {

using namespace cm::host;

// Every figure here builds a BusyScreen before its timed loop and then measures one kind of work
// over it. The constructor cuts frames from one shared atlas, makes a scene and fills it through
// the graph, keeping plain pointers to the scene and sprites, so these are for use only while the
// BusyScreen exists. The table stands before the graph because the graph is constructed with it.
// The two draw-list figures pass the scene straight to DrawList::build, while the GL figure hands
// the graph to a backend and times render.
struct BusyScreen {
    ObjectTable table;
    SceneGraph graph{table, CM_BUILD_ASSET_DIR};
    std::shared_ptr<Texture> atlas = Texture::solid(512, 512, 0xFFFFFFFF);
    Scene* scene = nullptr;
    std::vector<Sprite*> sprites;

    explicit BusyScreen(int spriteCount) {
        // Sixteen frames in 128-pixel cells, four to a row: frame 6 starts at x = 2 * 128 = 256, y
        // = 1 * 128 = 128. At 120 by 60 each stays inside its cell and the 512-pixel atlas.
        for (int i = 0; i < 16; ++i) {
            const float x = static_cast<float>(i % 4) * 128, y = static_cast<float>(i / 4) * 128;
            graph.spriteFrames().addSpriteFrame("car" + std::to_string(i),
                                                {atlas, {x, y, 120, 60}, i % 3 == 0, {}, {120, 60}});
        }
        scene = &graph.create<Scene>();
        graph.runWithScene(*scene);
        for (int i = 0; i < spriteCount; ++i) {
            Sprite& s = graph.createSpriteWithFrameName("car" + std::to_string(i % 16));
            // Rows of 50, closer together than the sprites are wide: sprite 499 lands at (49 * 11,
            // 9 * 24) = (539, 216).
            s.setPosition({static_cast<float>(i % 50) * 11, static_cast<float>(i / 50) * 24});
            s.setScale(0.5f);
            s.setRotation(static_cast<float>(i % 360));
            scene->addChild(s);
            sprites.push_back(&s);
        }
        for (int i = 0; i < 100; ++i) {
            Label& l = graph.create<Label>();
            l.setString("金币 " + std::to_string(i * 1234) + "k");
            l.setPosition({static_cast<float>(i % 5) * 108 + 54, static_cast<float>(i / 5) * 48 + 20});
            scene->addChild(l, 1);
        }
        graph.endFrame();
    }
};

// The sprite counts of every figure.
void sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("sprites")->Arg(500)->Arg(2000)->Arg(8000);
}

void BuildDrawListStill(benchmark::State& state) {
    BusyScreen screen(static_cast<int>(state.range(0)));
    DrawList list;
    for (auto _ : state) {
        list.build(screen.scene);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    // Read after the loop, so these describe the last build; nothing moves between passes.
    state.counters["quads"] = static_cast<double>(list.quadCount());
    state.counters["batches"] = static_cast<double>(list.batches().size());
}
BENCHMARK(BuildDrawListStill)->Unit(benchmark::kMicrosecond)->Apply(sizes);

void BuildDrawListMoving(benchmark::State& state) {
    BusyScreen screen(static_cast<int>(state.range(0)));
    DrawList list;
    float t = 0;
    for (auto _ : state) {
        t += 1;
        for (Sprite* s : screen.sprites) {
            // Odd passes add 1 and even ones take it away, so y = 24 goes 25, 24, 25 and the
            // sprites never drift. The position changes are timed together with the build.
            const Vec2 p = s->position();
            s->setPosition({p.x, p.y + (static_cast<int>(t) % 2 ? 1.0f : -1.0f)});
        }
        list.build(screen.scene);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["batches"] = static_cast<double>(list.batches().size());
}
BENCHMARK(BuildDrawListMoving)->Unit(benchmark::kMicrosecond)->Apply(sizes);

void GlFrameHeadless(benchmark::State& state) {
    BusyScreen screen(static_cast<int>(state.range(0)));
    const auto backend = cm::bench::headlessBackend(state, screen.graph);
    // The skip is already recorded in state, so leaving before the loop is all that remains.
    if (!backend) {
        return;
    }
    for (auto _ : state) {
        backend->render();
    }
    // Counts only batches that use the atlas, which separates the sprites' share from the labels'
    // in the last frame's list.
    int spriteCalls = 0;
    for (const auto& batch : backend->drawList().batches()) {
        spriteCalls += batch.texture == screen.atlas.get() ? 1 : 0;
    }
    state.counters["draw_calls"] = backend->lastDrawCalls();
    state.counters["sprite_draw_calls"] = spriteCalls;
}
BENCHMARK(GlFrameHeadless)->Unit(benchmark::kMillisecond)->Apply(sizes);

}  // namespace

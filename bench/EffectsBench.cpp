// One frame of effects: 500 live particles and 4 clipped containers of 25 sprites each. Figures: CPU
// time of a frame on the null path (stepping the particles and building the draw list, no GL), and a
// headless GL frame with its draw calls (SDL's offscreen driver, Mesa's software GL).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "HeadlessGl.h"
#include "host/Clipping.h"
#include "host/DrawList.h"
#include "host/DrawShapes.h"
#include "host/GlBackend.h"
#include "host/ObjectTable.h"
#include "host/Particles.h"
#include "host/Scene.h"
#include "host/SceneGraph.h"
#include "host/Sprite.h"

namespace {

using namespace cm::host;

struct EffectsScreen {
    ObjectTable table;
    SceneGraph graph{table, CM_BUILD_ASSET_DIR};
    std::shared_ptr<Texture> picture = Texture::solid(32, 32, 0xFFC040FF);
    std::shared_ptr<Texture> spark = Texture::solid(8, 8, 0xFFFFFFFF);
    Scene* scene = nullptr;
    ParticleSystem* particles = nullptr;

    EffectsScreen() {
        scene = &graph.create<Scene>();
        graph.runWithScene(*scene);
        ParticleConfig config;
        config.maxParticles = 500;
        config.life = 100;  // none dies while measured
        config.angleVariance = 180;
        config.speed = 20;
        config.sourceVariance = {200, 300};
        particles = &graph.create<ParticleSystem>(config, spark);
        particles->setPosition({270, 480});
        scene->addChild(*particles, 1);
        // Emits the 500 at 5 a second: 100 s of warm-up.
        for (int i = 0; i < 1000; ++i) {
            particles->update(0.1f);
        }
        for (int c = 0; c < 4; ++c) {
            DrawNode& stencil = graph.create<DrawNode>();
            stencil.drawSolidRect({10, 10}, {110, 110}, {});
            ClippingNode& clip = graph.create<ClippingNode>(&stencil);
            clip.setPosition({20.0f + c * 130, 100});
            scene->addChild(clip);
            for (int i = 0; i < 25; ++i) {
                Sprite& s = graph.create<Sprite>();
                s.setTexture(picture);
                s.setPosition({static_cast<float>(i % 5) * 30, static_cast<float>(i / 5) * 30});
                clip.addChild(s);
            }
        }
        graph.endFrame();
    }
};

void NullFrameParticlesAndClipping(benchmark::State& state) {
    EffectsScreen screen;
    DrawList list;
    for (auto _ : state) {
        screen.particles->update(1.0f / 60);
        list.build(screen.scene);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["particles"] = static_cast<double>(screen.particles->particleCount());
    state.counters["quads"] = static_cast<double>(list.quadCount());
    state.counters["batches"] = static_cast<double>(list.batches().size());
}
BENCHMARK(NullFrameParticlesAndClipping)->Unit(benchmark::kMicrosecond);

void GlFrameParticlesAndClipping(benchmark::State& state) {
    EffectsScreen screen;
    const auto backend = cm::bench::headlessBackend(state, screen.graph);
    if (!backend) {
        return;
    }
    for (auto _ : state) {
        screen.particles->update(1.0f / 60);
        backend->render();
    }
    state.counters["draw_calls"] = backend->lastDrawCalls();
}
BENCHMARK(GlFrameParticlesAndClipping)->Unit(benchmark::kMillisecond);

}  // namespace

// Arbitrary bytes into the particle description reader. What reads must run: a system made from it
// steps and draws without fault, and its counts stay within the description's limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/DrawList.h"
#include "host/ObjectTable.h"
#include "host/Particles.h"
#include "host/Scene.h"
#include "host/SceneGraph.h"

// Reads the input as a particle description and, if it is accepted, runs one system from it for a
// simulated second and draws it once. A broken rule prints its reason and aborts, which the fuzzer
// reports as a crash, while returning 0 ends the input normally. The table, graph and scene are
// local, so each input gets its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    cm::host::ParticleConfig config;
    std::string error;
    if (!cm::host::parseParticleConfig(input, config, error)) {
        if (error.empty()) {
            std::fprintf(stderr, "a refusal without a reason\n");
            std::abort();
        }
        return 0;
    }
    cm::host::ObjectTable table;
    cm::host::SceneGraph graph(table);
    cm::host::Scene& scene = graph.create<cm::host::Scene>();
    graph.runWithScene(scene);
    auto& system = graph.create<cm::host::ParticleSystem>(config);
    scene.addChild(system);
    cm::host::DrawList list;
    for (int i = 0; i < 30; ++i) {
        system.update(1.0f / 30);
        // Checked after every step, since a passing excess could be gone by the last one.
        if (static_cast<int>(system.particleCount()) > config.maxParticles) {
            std::fprintf(stderr, "%zu particles over the limit %d\n", system.particleCount(),
                         config.maxParticles);
            std::abort();
        }
    }
    list.build(&scene);
    // Each live particle must give exactly one quad, none skipped or doubled.
    if (list.quadCount() != system.particleCount()) {
        std::fprintf(stderr, "%zu quads for %zu particles\n", list.quadCount(), system.particleCount());
        std::abort();
    }
    graph.endFrame();
    return 0;
}

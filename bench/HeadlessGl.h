#pragma once
// The gl backend on SDL's offscreen driver for a benchmark, or null (the benchmark marked skipped)
// when this machine gives no GL context.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "host/GlBackend.h"

namespace cm::bench {

inline std::unique_ptr<host::GlBackend> headlessBackend(benchmark::State& state, host::SceneGraph& graph) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    try {
        return std::make_unique<host::GlBackend>(graph);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

}  // namespace cm::bench

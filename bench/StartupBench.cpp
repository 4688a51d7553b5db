// Start-up to the first drawn frame, headless: the gl backend's offscreen window on the director's
// scene graph, the whole start-up sequence through the game module, then one frame drawn. Each
// iteration starts from nothing and tears everything down again, as a reload does.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/Log.h"
#include "core/Main.h"
#include "engine/Director.h"
#include "host/FileSystem.h"
#include "host/GlBackend.h"
#include "host/HostApp.h"
#include "host/NativeBridge.h"
#include "module/GameModule.h"

namespace {

void StartupToFirstFrame(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    cm::setPrintWriter([](std::string_view) {});
    cm::setErrorWriter([](std::string_view) {});
    const std::filesystem::path writable = std::filesystem::temp_directory_path() / "cm-bench-startup";
    cm::host::FileSystem::instance().setWritablePath(writable.string());
    cm::host::FileSystem::instance().addSearchPath(CM_BUILD_ASSET_DIR);

    cm::host::HostApp& host = cm::host::HostApp::instance();
    for (auto _ : state) {
        host.reset();
        host.setAssetPath(CM_BUILD_ASSET_DIR);
        cm::host::NativeBridge bridge;
        auto backend = std::make_unique<cm::host::GlBackend>(cm::Director::getInstance().sceneGraph());
        cm::Director::getInstance().setOpenGLView(cm::GLView(backend->view()));
        host.setBackend(backend.get());
        host.setProgram(
            {[&bridge] { cm::startup(cm::GameModule::startupSteps(&bridge)); }, cm::GameModule::unload});
        host.start();
        host.frame(1.0f / 60);
        state.PauseTiming();
        host.shutdown();
        host.setBackend(nullptr);
        backend.reset();
        state.ResumeTiming();
    }
    host.reset();
    std::filesystem::remove_all(writable);
}
BENCHMARK(StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// Picture lookups by name through the frame memo beside the host's frame cache, sprites made by
// frame name (each over 500, 2,000 and 8,000 pictures and sprites, so growth shows), and a 200-node
// layout built from its cached document.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/ObjectRegistry.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "host/FileSystem.h"
#include "host/SceneGraph.h"
#include "host/Texture.h"

namespace {

// Measures name lookups, sprite creation and layout building against the same prepared engine
// state. Each benchmark first makes a World, which registers the pictures and writes the layout
// file, then repeats its work in the timed loop; set-up and teardown stay outside the timing.
// World works on process-wide singletons, so only one may be alive at a time, and its destructor
// takes them down before the next benchmark sets them up again.
constexpr int kLayoutNodes = 200;

// The sizes of the sprite figures.
void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(500)->Arg(2000)->Arg(8000);
}

struct World {
    std::filesystem::path assets = std::filesystem::temp_directory_path() / "cm_sprite_bench";
    std::vector<std::string> names;

    // `frames` pictures, at least the layout's.
    explicit World(int frames = kLayoutNodes) {
        // Starts from a reset object model, then installs it before the modules are loaded.
        cm::resetObjectModel();
        cm::installObjectModel();
        cm::loadNodeModule();
        cm::loadSpriteModule();
        cm::loadLayoutModule();
        cm::host::SceneGraph& graph = cm::Director::getInstance().sceneGraph();
        cm::host::FileSystem::instance().addSearchPath(assets.string() + "/", true);
        auto texture = cm::host::Texture::solid(256, 256, 0xFFFFFFFF);
        for (int i = 0; i < frames; ++i) {
            names.push_back(fmt::format("GameScene/car_{}.png", i));
            // Every picture shares one texture and one 16 x 16 rectangle, so only the number of
            // names grows between runs.
            graph.spriteFrames().addSpriteFrame(names.back(), {texture, {0, 0, 16, 16}, false, {}, {16, 16}});
        }
        std::string children;
        for (int i = 0; i < kLayoutNodes; ++i) {
            // Doubled braces print as single ones. For i = 1 this adds a comma, then a Sprite
            // named n1 showing GameScene/car_1.png at [1, 1]. Reading names[i] is why a World
            // needs at least kLayoutNodes pictures.
            children +=
                fmt::format(R"({}{{"type": "Sprite", "name": "n{}", "image": "{}", "position": [{}, {}]}})",
                            i ? "," : "", i, names[i], i, i);
        }
        std::filesystem::create_directories(assets);
        std::ofstream(assets / "Panel.layout")
            << R"({"root": {"name": "Scene", "children": [)" << children << "]}}";
    }
    ~World() {
        // The modules and caches go before the director, whose scene graph holds the pictures, and
        // the object model goes after them all.
        cm::resetLayoutModule();
        cm::SpriteFrameCache::destroyInstance();
        cm::Application::destroyInstance();
        cm::Director::destroyInstance();
        cm::resetObjectModel();
        std::filesystem::remove_all(assets);
    }
};

void lookupOurs(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    cm::SpriteFrameCache& frames = cm::SpriteFrameCache::getInstance();
    for (auto _ : state) {
        for (const std::string& name : world.names) {
            benchmark::DoNotOptimize(frames.frame(name));
        }
    }
    // One iteration looks up every name, so counting names gives a cost per lookup that can be
    // compared across the three sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(lookupOurs)->Name("frameLookup/ours")->Apply(sizes);

void lookupHost(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    // World registers its pictures directly in this cache, so this is the lookup without the
    // engine's layer on top.
    cm::host::SpriteFrameCache& frames = cm::Director::getInstance().sceneGraph().spriteFrames();
    for (auto _ : state) {
        for (const std::string& name : world.names) {
            benchmark::DoNotOptimize(frames.find(name));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(lookupHost)->Name("frameLookup/host")->Apply(sizes);

void spriteByName(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world(count);
    cm::host::SceneGraph& graph = cm::Director::getInstance().sceneGraph();
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(cm::Sprite::create(world.names[static_cast<size_t>(i)]));
        }
        // Ends the frame inside the timed loop, so its cost is part of each sprite's figure.
        graph.endFrame();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(spriteByName)->Name("spriteByName")->Apply(sizes);

void layoutBuild(benchmark::State& state) {
    World world;
    cm::host::SceneGraph& graph = cm::Director::getInstance().sceneGraph();
    for (auto _ : state) {
        benchmark::DoNotOptimize(cm::createFromCSFile("Panel"));
        graph.endFrame();
    }
    // Counts the 200 child sprites of each build; the root is left out.
    state.SetItemsProcessed(state.iterations() * kLayoutNodes);
}
BENCHMARK(layoutBuild)->Name("layoutBuild/200nodes");

}  // namespace

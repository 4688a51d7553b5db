// Twenty skeletons of twelve bones and slots, each looping an animation that turns every bone, fades a
// slot and fires events: one frame steps them all and builds the draw list. Figures: straight on the
// host nodes, and through the engine's SkeletonNode with a listener (queued calls).

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/UpdateList.h"
#include "engine/Director.h"
#include "engine/ObjectRegistry.h"
#include "engine/SkeletonNode.h"
#include "host/DrawList.h"
#include "host/FileSystem.h"
#include "host/ObjectTable.h"
#include "host/Scene.h"
#include "host/SceneGraph.h"
#include "host/SkeletonNode.h"
#include "host/skeleton/SkeletonReader.h"

namespace {

using namespace cm;

// Builds one skeleton description as text and measures the same stepping and drawing along two
// routes. The host route parses the text in memory and steps its nodes directly. The engine route
// writes the text, atlas and picture to a temporary folder, loads them by effect name and steps
// its nodes through an update list. Both finish their set-up before the timed loop, so only
// stepping and draw-list building are measured. Names in the text must agree with the atlas and
// with the animation the engine route plays.
constexpr int kNodes = 20;
constexpr int kBones = 12;

std::string skeletonText() {
    std::string bones = R"({"name": "root"})", slots, skin, timelines;
    for (int i = 1; i <= kBones; ++i) {
        // Bones form a chain: b1 hangs on root, b2 on b1 and so on to b12, so turning one moves
        // all those after it.
        const std::string b = "b" + std::to_string(i), parent = i == 1 ? "root" : "b" + std::to_string(i - 1);
        bones += R"(, {"name": ")" + b + R"(", "parent": ")" + parent + R"(", "x": 6, "length": 6})";
        slots += (i > 1 ? ", " : "") + std::string(R"({"name": ")") + b + R"(", "bone": ")" + b +
                 R"(", "attachment": "a"})";
        skin += (i > 1 ? ", " : "") + std::string("\"") + b + R"(": {"a": {}})";
        // Each turn goes from 0 to 20 and back to 0 within one second, so the loop restarts
        // without a jump.
        timelines +=
            (i > 1 ? ", " : "") + std::string("\"") + b +
            R"(": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 20}, {"time": 1, "value": 0}]})";
    }
    return R"({"size": {"width": 80, "height": 80}, "bones": [)" + bones + "], \"slots\": [" + slots +
           R"(], "skins": {"default": {)" + skin +
           R"(}}, "events": {"e": {}}, "animations": {"animation": {"bones": {)" + timelines +
           R"(}, "slots": {"b1": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "ffffff00"}]}},
             "events": [{"time": 0.25, "name": "e"}, {"time": 0.75, "name": "e"}]}}})";
}

// Region a is the attachment every slot names; the page name is the picture file the engine run
// writes beside the atlas.
constexpr const char* kAtlas = "page skeleton.png\nregion a 0 0 8 8\n";

void StepAndDrawHost(benchmark::State& state) {
    host::ObjectTable table;
    host::SceneGraph graph{table};
    // The page loader ignores the name it is given and returns a plain white texture, so this run
    // needs no files.
    auto atlas = host::skel::Atlas::read(
        kAtlas, [](const std::string&) { return host::Texture::solid(64, 64, 0xFFFFFFFF); }, nullptr);
    auto data = host::skel::readSkeletonData(skeletonText(), host::skel::AttachmentLoader(atlas), 1, nullptr);
    host::Node& scene = graph.create<host::Scene>();
    graph.runWithScene(scene);
    std::vector<host::SkeletonNode*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        auto& node = graph.create<host::SkeletonNode>(data);
        node.state().setAnimation(0, *data->animations.front(), true);
        // Five columns 100 apart and rows 200 apart: node 7 falls in column 2, row 1, at (250,
        // 300).
        node.setPosition({static_cast<float>(i % 5) * 100 + 50, static_cast<float>(i / 5) * 200 + 100});
        scene.addChild(node);
        nodes.push_back(&node);
    }
    host::DrawList list;
    for (auto _ : state) {
        for (host::SkeletonNode* node : nodes) {
            node->advance(1.0f / 60);
            // Follows the step, so that the draw list is built from this frame's pose and not the
            // previous one.
            node->updateWorldTransform();
        }
        list.build(&scene);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["quads"] = static_cast<double>(list.quadCount());
}
BENCHMARK(StepAndDrawHost)->Unit(benchmark::kMicrosecond);

void StepAndDrawEngine(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "cm_skeleton_bench";
    std::filesystem::create_directories(folder / "Effect" / "bench");
    // The unnamed stream closes at the end of the statement, so the whole text is written before
    // createEffect needs it.
    std::ofstream(folder / "Effect" / "bench" / "skeleton.skel") << skeletonText();
    std::ofstream(folder / "Effect" / "bench" / "skeleton.atlas") << kAtlas;
    host::FileSystem::instance().addSearchPath(folder.string() + "/", true);
    // An 8 x 8 white page.
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    // All four bytes are equal, so the value is opaque white whatever the channel order.
    SDL_FillRect(page, nullptr, 0xFFFFFFFF);
    IMG_SavePNG(page, (folder / "Effect" / "bench" / "skeleton.png").string().c_str());
    SDL_FreeSurface(page);
    resetObjectModel();
    installObjectModel();
    loadNodeModule();
    host::SceneGraph& graph = Director::getInstance().sceneGraph();
    host::Node& scene = graph.create<host::Scene>();
    graph.runWithScene(scene);
    UpdateList list;
    int heard = 0;
    auto listener = std::make_shared<AnimationListener>();
    listener->onAnimationEvent = [&](const std::string&, const std::string&, const SkeletonEvent&) {
        ++heard;
    };
    listener->onAnimationComplete = [&](const std::string&, int) { ++heard; };
    std::vector<Ref<SkeletonNode>> nodes;
    for (int i = 0; i < kNodes; ++i) {
        Ref<SkeletonNode> node = SkeletonNode::createEffect("bench");
        node->playAnimation("animation", true);
        node->setAnimationListener(listener);
        node->scheduleUpdate(&list);
        scene.addChild(*node->native());
        nodes.push_back(node);
    }
    host::DrawList draw;
    for (auto _ : state) {
        list.update(1.0f / 60);
        draw.build(&scene);
        benchmark::DoNotOptimize(draw.vertices().data());
    }
    state.counters["quads"] = static_cast<double>(draw.quadCount());
    // kIsRate divides the count by the measured time, so this reads as listener calls per second.
    state.counters["calls"] = benchmark::Counter(heard, benchmark::Counter::kIsRate);
    // References are dropped first, while the director and its scene graph still exist; the object
    // model is reset last.
    nodes.clear();
    SkeletonNode::clearAllEffectData();
    Director::destroyInstance();
    resetObjectModel();
    std::filesystem::remove_all(folder);
}
BENCHMARK(StepAndDrawEngine)->Unit(benchmark::kMicrosecond);

}  // namespace

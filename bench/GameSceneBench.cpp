// The main screen late in the game: level 30 with every slot full, the level's ten cars on the track,
// each under the speed boost with its trail, and the HUD. Figures: CPU per frame for the game's update
// plus building the draw list (null backend); the same frame on the headless GL renderer with its draw
// calls; the same two with each dialog open over it; start-up to the main screen's first drawn frame, less
// the 0.5 s start delay; and on a grid of two cars, a merge from the drop to the new car on its slot and a
// purchase from the buy button's release to the parked car (game state with the effects started, not their
// animation).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessGl.h"
#include "NodeUI/ShopNode.h"
#include "core/Log.h"
#include "core/Main.h"
#include "engine/Director.h"
#include "engine/NodeTouch.h"
#include "engine/SceneManager.h"
#include "game/GameScene.h"
#include "host/DrawList.h"
#include "host/FileSystem.h"
#include "host/GlBackend.h"
#include "host/HostApp.h"
#include "host/NativeBridge.h"
#include "host/NullBackend.h"
#include "module/GameModule.h"
#include "player/Player.h"
#include "screen/Dialog.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmUpFrames = 120;

// Level 30: 16 slots full of cars 15..30, cars on the ten lowest slots, spread over the track; `extra`
// adds fields.
std::string lateGameRecord(const std::string& extra = {}) {
    std::string stop;
    std::string run;
    const double spots[10][2] = {{48, 600},  {48, 400},  {150, 862}, {270, 862}, {390, 162},
                                 {150, 162}, {270, 162}, {48, 500},  {200, 862}, {330, 162}};
    for (int slot = 1; slot <= 16; ++slot) {
        const int carID = 14 + slot;
        const bool running = slot <= 10;
        stop += std::string(slot > 1 ? "," : "") + "[" + std::to_string(slot) +
                "]={[\"carID\"]=" + std::to_string(carID) + ",[\"parkingID\"]=" + std::to_string(slot) +
                ",[\"isRunning\"]=" + (running ? "true" : "false") + "}";
        if (running) {
            run += std::string(slot > 1 ? "," : "") + "[" + std::to_string(slot) +
                   "]={[\"carID\"]=" + std::to_string(carID) + ",[\"parkingID\"]=" + std::to_string(slot) +
                   ",[\"x\"]=" + std::to_string(spots[slot - 1][0]) +
                   ",[\"y\"]=" + std::to_string(spots[slot - 1][1]) + "}";
        }
    }
    return "{[\"level\"]=30,[\"highestCarID\"]=30,[\"gold\"]=\"123456789012\",[\"stopCars\"]={" + stop +
           "},[\"runCars\"]={" + run +
           "},[\"speedBuff\"]={[\"level\"]=1,[\"multiply\"]=2,[\"duration\"]=1000000},"
           "[\"guide\"]={[\"newbieGuide\"]=true,[\"mergeCar\"]=true}" +
           extra + "}";
}

struct MainScreen {
    fs::path writable = fs::temp_directory_path() / "cm-bench-gamescene";
    cm::host::HostApp& host = cm::host::HostApp::instance();
    cm::host::NativeBridge bridge;

    explicit MainScreen(const std::string& record = lateGameRecord()) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        cm::setPrintWriter([](std::string_view) {});
        cm::setErrorWriter([](std::string_view) {});
        fs::remove_all(writable);
        fs::create_directories(writable / "Data");
        std::ofstream(writable / "Data" / "LegionData") << record;
        host.reset();
        host.setWritablePath(writable.string());
        host.setAssetPath(CM_BUILD_ASSET_DIR);
        cm::host::FileSystem::instance().addSearchPath(CM_BUILD_ASSET_DIR);
    }
    ~MainScreen() {
        close();
        host.reset();
        fs::remove_all(writable);
    }
    // Ends the game; before the backend it ran on goes.
    void close() {
        host.shutdown();
        host.setBackend(nullptr);
    }
    // Starts the game on the backend, lets the 0.5 s start delay pass in one step, then runs frames
    // until the main screen has drawn once, and `warmUp` frames more. False (the benchmark marked
    // skipped) when the main screen does not come.
    bool open(benchmark::State& state, cm::host::Backend& backend, int warmUp = 0) {
        host.setBackend(&backend);
        host.setProgram(
            {[this] { cm::startup(cm::GameModule::startupSteps(&bridge)); }, cm::GameModule::unload});
        host.start();
        host.frame(0.5f);
        for (int i = 0; i < 10 && !scene(); ++i) {
            host.frame(kFrame);
        }
        if (!scene()) {
            state.SkipWithError("the main screen did not start");
            return false;
        }
        for (int i = 0; i <= warmUp; ++i) {
            host.frame(kFrame);
        }
        return true;
    }
    cm::GameScene* scene() const { return dynamic_cast<cm::GameScene*>(cm::g_scene().get()); }
};

// Each dialog of the game opened over the late-game main screen, past its opening animation.
struct DialogCase {
    const char* name;
    cm::DialogInfo info;
};

const std::vector<DialogCase>& dialogCases() {
    static const std::vector<DialogCase> cases = [] {
        std::vector<DialogCase> list;
        auto add = [&list](const char* name, auto fill) {
            cm::DialogInfo info;
            fill(info);
            list.push_back({name, info});
        };
        add("UnlockCar", [](cm::DialogInfo& i) { i.carID = 30; });
        add("RewardCar", [](cm::DialogInfo& i) { i.carID = 29; });
        add("LevelUp", [](cm::DialogInfo& i) {
            i.parking = 1;
            i.carLimit = 1;
        });
        add("OfflineReward", [](cm::DialogInfo& i) { i.offlineReward = cm::BigInt(123456789LL); });
        add("Roullte", [](cm::DialogInfo&) {});
        add("ConnectNetworkTips", [](cm::DialogInfo&) {});
        add("CreateParkingDialog", [](cm::DialogInfo&) {});
        add("Evaluate", [](cm::DialogInfo&) {});
        add("Vip", [](cm::DialogInfo&) {});
        add("LevelUpCar", [](cm::DialogInfo& i) { i.carID = 20; });
        add("Shop", [](cm::DialogInfo&) {});
        add("SpeedBuff", [](cm::DialogInfo&) {});
        add("GoldBuff", [](cm::DialogInfo&) {});
        add("LuckyStar_GiftBox", [](cm::DialogInfo&) {});
        add("LuckyStar_GolddenPig", [](cm::DialogInfo&) {});
        add("LuckyStar_Slot", [](cm::DialogInfo&) {});
        return list;
    }();
    return cases;
}

// Opens the case's dialog over the started main screen and lets it open; false (skipped) when it does
// not.
bool openDialog(benchmark::State& state, MainScreen& screen) {
    const DialogCase& c = dialogCases().at(static_cast<size_t>(state.range(0)));
    state.SetLabel(c.name);
    screen.scene()->openDialog(c.name, c.info);
    for (int i = 0; i < 60; ++i) {
        screen.host.frame(kFrame);
    }
    if (!screen.scene()->getDialog(c.name)) {
        state.SkipWithError("the dialog did not open");
        return false;
    }
    return true;
}

void DialogArgs(benchmark::internal::Benchmark* bench) {
    for (size_t i = 0; i < dialogCases().size(); ++i) {
        bench->Arg(static_cast<int64_t>(i));
    }
}

// The measured frames on the null backend once the cars have taken off and spread, with the case's
// dialog open over them when `withDialog`: the game's update plus building the draw list. False when
// the main screen or the dialog did not start.
bool measureNullFrames(benchmark::State& state, MainScreen& screen, cm::host::NullBackend& backend,
                       cm::host::DrawList& list, bool withDialog) {
    if (!screen.open(state, backend, kWarmUpFrames) || (withDialog && !openDialog(state, screen))) {
        return false;
    }
    for (auto _ : state) {
        screen.host.frame(kFrame);
        list.build(cm::Director::getInstance().sceneGraph().runningScene());
        benchmark::DoNotOptimize(list.vertices().data());
    }
    return true;
}

void mainScreenFramesNull(benchmark::State& state, bool withDialog) {
    MainScreen screen;
    cm::host::NullBackend backend;
    cm::host::DrawList list;
    if (!measureNullFrames(state, screen, backend, list, withDialog)) {
        return;
    }
    state.counters["cars"] = static_cast<double>(screen.scene()->m_runCars.size());
    state.counters["quads"] = static_cast<double>(list.quadCount());
    state.counters["batches"] = static_cast<double>(list.batches().size());
}

void mainScreenFramesGl(benchmark::State& state, bool withDialog) {
    MainScreen screen;
    const auto backend = cm::bench::headlessBackend(state, cm::Director::getInstance().sceneGraph());
    if (!backend) {
        return;
    }
    cm::Director::getInstance().setOpenGLView(cm::GLView(backend->view()));
    if (!screen.open(state, *backend, kWarmUpFrames) || (withDialog && !openDialog(state, screen))) {
        screen.close();
        return;
    }
    for (auto _ : state) {
        screen.host.frame(kFrame);
    }
    state.counters["draw_calls"] = backend->lastDrawCalls();
    state.counters["batches"] = static_cast<double>(backend->drawList().batches().size());
    screen.close();
}

void GameSceneFrameNull(benchmark::State& state) {
    mainScreenFramesNull(state, false);
}
BENCHMARK(GameSceneFrameNull)->Unit(benchmark::kMicrosecond);

void GameSceneFrameGl(benchmark::State& state) {
    mainScreenFramesGl(state, false);
}
BENCHMARK(GameSceneFrameGl)->Unit(benchmark::kMillisecond);

void DialogOverMainScreenNull(benchmark::State& state) {
    mainScreenFramesNull(state, true);
}
BENCHMARK(DialogOverMainScreenNull)->Apply(DialogArgs)->Unit(benchmark::kMicrosecond);

void DialogOverMainScreenGl(benchmark::State& state) {
    mainScreenFramesGl(state, true);
}
BENCHMARK(DialogOverMainScreenGl)->Apply(DialogArgs)->Unit(benchmark::kMillisecond);

// The offscreen window is made outside the timing: the figure is the game's start.
void StartupToMainScreen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<MainScreen>();
        const auto backend = cm::bench::headlessBackend(state, cm::Director::getInstance().sceneGraph());
        if (!backend) {
            return;
        }
        cm::Director::getInstance().setOpenGLView(cm::GLView(backend->view()));
        state.ResumeTiming();
        if (!screen->open(state, *backend)) {
            screen->close();
            return;
        }
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartupToMainScreen)->Unit(benchmark::kMillisecond)->Iterations(10);

// Level 30 past the tutorial, two cars 5 on slots 1 and 2, the rest of the grid free.
constexpr const char* kTwoCarsRecord =
    "{[\"level\"]=30,[\"highestCarID\"]=30,[\"gold\"]=\"123456789012\",[\"stopCars\"]={"
    "[1]={[\"carID\"]=5,[\"parkingID\"]=1},[2]={[\"carID\"]=5,[\"parkingID\"]=2}},"
    "[\"guide\"]={[\"newbieGuide\"]=true,[\"mergeCar1\"]=true,[\"mergeCar2\"]=true,[\"mergeCar\"]=true}}";

// Lets the last merge's stars and trail end, as they do between two merges of a player.
void letEffectsEnd(MainScreen& screen) {
    for (int i = 0; i < 8; ++i) {
        screen.host.frame(0.1f);
    }
}

// The drop of slot 1's car on slot 2, then the end of the parting move: both cars gone, car 6 on slot 2.
void MergeDropToNewCar(benchmark::State& state) {
    MainScreen screen(kTwoCarsRecord);
    cm::host::NullBackend backend;
    if (!screen.open(state, backend)) {
        return;
    }
    cm::GameScene& scene = *screen.scene();
    cm::LegionData& legion = *cm::Player::instance().m_legion;
    const cm::XY target = scene.parkingSlot(2)->getPosition();
    const cm::Vec drop(target.x, target.y);
    for (auto _ : state) {
        state.PauseTiming();
        scene.removeStopCar(2);
        scene.addStopCar(5, 1);
        scene.addStopCar(5, 2);
        legion.exp = 0;
        letEffectsEnd(screen);
        cm::Ref<cm::TouchRecord> touch = scene.m_stopCars.at(1)->m_touch;
        state.ResumeTiming();
        touch->onCanceled(*touch, drop);
        scene.finishMergeCar(1, 2, 6);
        benchmark::DoNotOptimize(scene.m_stopCars.at(2)->m_carID);
    }
}
BENCHMARK(MergeDropToNewCar)->Unit(benchmark::kMicrosecond);

// What a merge starts besides: 60 stars and the 50-star trail to the experience bar.
void MergeEffectsStart(benchmark::State& state) {
    MainScreen screen(kTwoCarsRecord);
    cm::host::NullBackend backend;
    if (!screen.open(state, backend)) {
        return;
    }
    cm::GameScene& scene = *screen.scene();
    for (auto _ : state) {
        state.PauseTiming();
        letEffectsEnd(screen);
        state.ResumeTiming();
        scene.showMergeEffect(350, 647);
        scene.showGetExpEffect(0.5, 350, 647);
    }
}
BENCHMARK(MergeEffectsStart)->Unit(benchmark::kMicrosecond);

// The buy button's release on a free grid: the cheapest car bought, parked on slot 3 with its flight.
void PurchaseTapToParkedCar(benchmark::State& state) {
    MainScreen screen(kTwoCarsRecord);
    cm::host::NullBackend backend;
    if (!screen.open(state, backend)) {
        return;
    }
    cm::GameScene& scene = *screen.scene();
    cm::LegionData& legion = *cm::Player::instance().m_legion;
    auto shop = std::dynamic_pointer_cast<cm::ShopNode>(scene.m_node->child("shopNode"));
    if (!shop) {
        state.SkipWithError("no shop panel");
        return;
    }
    cm::Ref<cm::TouchRecord> touch = cm::getTouch(*shop->m_buyCarBtn);
    for (auto _ : state) {
        state.PauseTiming();
        scene.removeStopCar(3);
        legion.purchaseTimes.clear();
        legion.exp = 0;
        screen.host.frame(kFrame);
        state.ResumeTiming();
        touch->onEnded(*touch, cm::Vec());
        benchmark::DoNotOptimize(scene.m_stopCars.count(3));
    }
}
BENCHMARK(PurchaseTapToParkedCar)->Unit(benchmark::kMicrosecond);

// The late-game frame with the five prestige cars 31..35 at the top skill level, spread over the track,
// each with its skill (a skill whose maker is not entered leaves its car without one: the counter says
// how many run).
void GameSceneFrameFivePrestigeCarsNull(benchmark::State& state) {
    std::string prestige = ",[\"prestigeCars\"]={";
    const double spots[5][2] = {{492, 400}, {48, 600}, {300, 862}, {270, 162}, {492, 650}};
    for (int i = 0; i < 5; ++i) {
        const std::string id = std::to_string(31 + i);
        prestige += std::string(i > 0 ? "," : "") + "[" + id + "]={[\"carID\"]=" + id +
                    ",[\"level\"]=200,[\"skillLevel\"]=20,[\"x\"]=" + std::to_string(spots[i][0]) +
                    ",[\"y\"]=" + std::to_string(spots[i][1]) + "}";
    }
    MainScreen screen(lateGameRecord(prestige + "}"));
    cm::host::NullBackend backend;
    // The warm-up is long enough for the fire trail to reach its full length.
    cm::host::DrawList list;
    if (!measureNullFrames(state, screen, backend, list, false)) {
        return;
    }
    int skills = 0;
    for (const auto& [carID, car] : screen.scene()->m_prestigeCars) {
        skills += car->m_skill ? 1 : 0;
    }
    state.counters["prestige_cars"] = static_cast<double>(screen.scene()->m_prestigeCars.size());
    state.counters["skills"] = skills;
    state.counters["phantoms"] = screen.scene()->m_phantomCount;
    state.counters["quads"] = static_cast<double>(list.quadCount());
}
BENCHMARK(GameSceneFrameFivePrestigeCarsNull)->Unit(benchmark::kMicrosecond);

}  // namespace

// Figures of the player state, each per operation: income per second of a full
// grid and track, a purchase and a merge with their save marking, and writing
// the whole record (save text plus the crash-safe write with its backup).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/SaveText.h"
#include "engine/FileUtils.h"
#include "host/FileSystem.h"
#include "player/FileUtilsStore.h"
#include "player/HeadlessApp.h"
#include "player/Player.h"
#include "player/TableFiles.h"

namespace cm {
namespace {

// A started player on a temporary folder with a full grid, a full track and
// every prestige car.
struct World {
    World() {
        setPrintWriter([](std::string_view) {});
        files.addSearchPath(CM_SOURCE_ASSET_DIR);
        useTableFiles(utils);
        folder = std::filesystem::temp_directory_path() / ("cm-bench-" + std::to_string(::getpid()));
        files.setWritablePath(folder.string());
        PlayerEnv env;
        env.app = &app;
        env.store = &store;
        env.deviceTime = [] { return 1767758400LL; };
        PlayerEnv::install(env);
        EventDispatcher::instance().reset();
        EventDispatcher::instance().init(app.m_updates);
        LegionData& legion = *Player::instance().m_legion;
        for (int slot = 1; slot <= 16; ++slot) {
            legion.addStopCar(10 + slot % 10, slot);
            if (slot <= 12) {
                legion.addRunCar(10 + slot % 10, slot, slot * 12.5, slot * -3.25);
            }
            legion.purchaseTimes[slot] = 20 + slot;
        }
        for (int car = 31; car <= 35; ++car) {
            legion.addPrestigeCar(car);
            legion.prestigeCars.at(car).level = 40 + car;
        }
        for (int key = 1; key <= 5; ++key) {
            legion.trackEquips[key] = TrackEquipData{0.09, 5};
            legion.discountCards[key] = DiscountCardData{0.04, 5};
        }
        legion.gold = BigInt("123456789012345678901234567890");
        legion.diamond = BigInt(999);
        flush();
    }
    ~World() {
        Player::reset();
        PlayerEnv::install({});
        EventDispatcher::instance().reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        setPrintWriter(nullptr);
    }
    // What a frame would deliver; the figures leave it out of the operations.
    void flush() { EventDispatcher::instance().update(0); }
    LegionData& legion() { return *Player::instance().m_legion; }

    HeadlessApp app;
    host::FileSystem files;
    FileUtils utils{files};
    FileUtilsStore store{utils};
    std::filesystem::path folder;
};

void BM_PerSecondGold(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.legion().getPerSecondGold());
    }
}
BENCHMARK(BM_PerSecondGold);

// Buys car 1 into a free slot and sells it again, one pair per iteration.
void BM_PurchaseAndSell(benchmark::State& state) {
    World world;
    LegionData& legion = world.legion();
    legion.costStopCar(16);
    long long n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(legion.buyStopCar(1, 16));
        legion.costStopCar(16);
        legion.purchaseTimes[1] = 0;
        if (++n % 64 == 0) {
            state.PauseTiming();
            world.flush();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PurchaseAndSell);

// Merges two parked cars into the next kind (slot freed, car raised, experience
// and highest car), then parks the used car again for the next round.
void BM_Merge(benchmark::State& state) {
    World world;
    LegionData& legion = world.legion();
    legion.costStopCar(15);
    legion.costStopCar(16);
    legion.addStopCar(5, 15);
    legion.addStopCar(5, 16);
    long long n = 0;
    for (auto _ : state) {
        legion.costStopCar(15);
        legion.updateStopCar(6, 16);
        legion.addExp(7);
        legion.setHighestCarID(6);
        legion.updateStopCar(5, 16);
        legion.addStopCar(5, 15);
        if (++n % 64 == 0) {
            state.PauseTiming();
            world.flush();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Merge);

void BM_RecordToValue(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.legion().toValue());
    }
}
BENCHMARK(BM_RecordToValue);

void BM_RecordSaveText(benchmark::State& state) {
    World world;
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = SaveText::write(world.legion().toValue());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RecordSaveText);

// The record "LegionData" written as the save schedule does: save text, temporary
// file, fsync, backup kept, rename, folder fsync.
void BM_FullSave(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.legion().setDirty();
        world.legion().player().save();
    }
}
BENCHMARK(BM_FullSave)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cm

// Writing and reading a player record of about 20 KB in the save text, beside
// nlohmann-json dumping and parsing a document of the same content.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "core/SaveText.h"

namespace {

using cm::Key;
using cm::Table;
using cm::Value;

// Deterministic stand-in for a mid-game player record.
Value makeRecord() {
    auto record = Table::make();
    record->set("gold", Value(cm::BigInt(987654321987654321LL)));
    record->set("diamond", Value(cm::BigInt(12345)));
    record->set("level", Value(37));
    record->set("exp", Value(18250));
    record->set("time", Value(1492588595));
    record->set("playTime", Value(864213.5));
    record->set("deviceID", Value("a3f1c2d4-77e0-4b1a-9c3e-5d2f8e6b1a90"));

    auto stopCars = Table::make();
    for (int id = 1; id <= 60; ++id) {
        auto car = Table::make();
        car->set("carID", Value(1 + id % 29));
        car->set("mergeCount", Value(id * 3));
        car->set("fromShop", Value(id % 5 == 0));
        car->set("parkingID", Value(id));
        car->set("isBox", Value(id % 7 == 0));
        car->set("boxType", Value(id % 3));
        car->set("createTime", Value(1492588595 + id * 37));
        stopCars->set(Key(id), Value(car));
    }
    record->set("stopCars", Value(stopCars));

    auto runCars = Table::make();
    for (int id = 1; id <= 40; ++id) {
        auto car = Table::make();
        car->set("carID", Value(5 + id % 20));
        car->set("speed", Value(180.5 + id));
        car->set("parkingID", Value(id));
        car->set("progress", Value(0.0413 * id));
        car->set("laps", Value(id * 113));
        car->set("income", Value(cm::BigInt(1000003LL * id * id)));
        runCars->set(Key(id), Value(car));
    }
    record->set("runCars", Value(runCars));

    auto prestige = Table::make();
    for (int id = 31; id <= 60; ++id) {
        auto car = Table::make();
        car->set("carID", Value(id));
        car->set("level", Value(id % 9));
        car->set("skillLevel", Value(id % 4));
        car->set("isUnlock", Value(id % 2 == 0));
        car->set("price", Value(cm::BigInt(25000000000LL * id)));
        prestige->set(Key(id), Value(car));
    }
    record->set("prestigeCars", Value(prestige));

    auto rewardCars = Table::make();
    for (int id = 1; id <= 30; ++id) {
        auto car = Table::make();
        car->set("carID", Value(id));
        car->set("count", Value(id % 4));
        car->set("lastTime", Value(1492500000 + id * 3600));
        car->set("source", Value(id % 2 == 0 ? "video" : "giftBox"));
        rewardCars->set(Key(id), Value(car));
    }
    record->set("rewardCars", Value(rewardCars));

    auto giftBoxes = Table::make();
    for (int id = 1; id <= 20; ++id) {
        auto box = Table::make();
        box->set("parkingID", Value(id));
        box->set("boxType", Value(id % 3 + 1));
        box->set("lifeTime", Value(29.75 - id));
        giftBoxes->set(Key(id), Value(box));
    }
    record->set("giftBoxes", Value(giftBoxes));

    auto guide = Table::make();
    for (int step = 1; step <= 9; ++step) {
        guide->set("guide_" + std::to_string(step * 1000 + 1), Value(step % 3 != 0));
    }
    record->set("guideFlags", Value(guide));

    auto unlocked = Table::make();
    for (int id = 1; id <= 30; ++id) {
        unlocked->push(Value(id <= 22 ? 1 : 0));
    }
    record->set("unlockedCars", Value(unlocked));

    auto orders = Table::make();
    for (int i = 0; i < 12; ++i) {
        orders->push(Value("GPA.3312-" + std::to_string(4471 + i * 97) + "-2210-" + std::to_string(i)));
    }
    record->set("grantedOrders", Value(orders));

    auto equip = Table::make();
    for (const char* key : {"trackEquip_speed", "trackEquip_gold", "trackEquip_offline", "discount_car"}) {
        auto item = Table::make();
        item->set("level", Value(3));
        item->set("endTime", Value(1492600000.25));
        equip->set(key, Value(item));
    }
    record->set("shop", Value(equip));
    return Value(record);
}

const Value& record() {
    static const Value value = makeRecord();
    return value;
}

const nlohmann::json& document() {
    static const nlohmann::json doc = cm::toJson(record());
    return doc;
}

void savetextWriteOurs(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = cm::SaveText::write(record());
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}

void savetextWriteNlohmann(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = document().dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}

void savetextReadOurs(benchmark::State& state) {
    const std::string text = cm::SaveText::write(record());
    for (auto _ : state) {
        Value value = cm::SaveText::read(text);
        if (value.isNil()) {
            state.SkipWithError("record did not read back");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void savetextReadNlohmann(benchmark::State& state) {
    const std::string text = document().dump();
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(savetextWriteOurs)->Name("savetext_write/ours");
BENCHMARK(savetextWriteNlohmann)->Name("savetext_write/nlohmann");
BENCHMARK(savetextReadOurs)->Name("savetext_read/ours");
BENCHMARK(savetextReadNlohmann)->Name("savetext_read/nlohmann");

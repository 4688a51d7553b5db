// Writing and reading a player record of about 20 KB, 140 KB and 1.4 MB in the save
// text, beside nlohmann-json dumping and parsing a document of the same content.
#include <benchmark/benchmark.h>

#include <map>

#include <nlohmann/json.hpp>

#include "core/SaveText.h"

namespace {

using cm::Key;
using cm::Table;
using cm::Value;

// Builds a synthetic player record from nested tables and times writing and reading it as save
// text and as JSON. The two table helpers, this one for named fields and byId for numbered rows,
// feed makeRecord, whose result record keeps for each size. The JSON side converts that same kept
// record in document, so both formats carry the same content. Each benchmark picks its size
// through state.range(0) and counts bytes by the length of its own format's text.
Value fields(std::initializer_list<std::pair<Key, Value>> entries) {
    auto t = Table::make();
    for (const auto& [key, value] : entries) {
        t->set(key, value);
    }
    return Value(t);
}

// Records by id, each made by `make`.
template <class Make>
Value byId(int first, int last, Make make) {
    auto t = Table::make();
    // Both ends are included, so first = 31 and last = 60 make thirty rows.
    for (int id = first; id <= last; ++id) {
        t->set(Key(id), make(id));
    }
    return Value(t);
}

// Deterministic stand-in for a mid-game player record; `scale` times its lists make it
// about `scale` times 20 KB.
Value makeRecord(int scale) {
    using cm::BigInt;
    auto guide = Table::make();
    // Keys run from guide_1001 to guide_9001; steps 3, 6 and 9 are false and the rest true, so
    // both values occur.
    for (int step = 1; step <= 9; ++step) {
        guide->set("guide_" + std::to_string(step * 1000 + 1), Value(step % 3 != 0));
    }
    auto unlocked = Table::make();
    auto orders = Table::make();
    // These two lists keep their length at every scale: 30 unlock entries, the first 22 of them 1
    // and the rest 0, and 12 orders.
    for (int i = 0; i < 30; ++i) {
        unlocked->push(Value(i < 22 ? 1 : 0));
        if (i < 12) {
            orders->push(Value("GPA.3312-" + std::to_string(4471 + i * 97) + "-2210-" + std::to_string(i)));
        }
    }
    auto shop = Table::make();
    for (const char* key : {"trackEquip_speed", "trackEquip_gold", "trackEquip_offline", "discount_car"}) {
        shop->set(key, fields({{"level", 3}, {"endTime", 1492600000.25}}));
    }
    // Only the lists made by byId grow with scale. They hold 60 + 40 + 30 + 30 + 20 = 180 rows at
    // scale 1 and 1260 at scale 7, while the other fields stay as they are.
    return fields({
        {"gold", BigInt(987654321987654321LL)},
        {"diamond", BigInt(12345)},
        {"level", 37},
        {"exp", 18250},
        {"time", 1492588595},
        {"playTime", 864213.5},
        {"deviceID", "a3f1c2d4-77e0-4b1a-9c3e-5d2f8e6b1a90"},
        {"stopCars", byId(1, 60 * scale,
                          [](int id) {
                              // Values follow from the id alone, so every run writes the same
                              // record. Row 35 gets carID 1 + 35 % 29 = 7, mergeCount 105, both
                              // flags true and boxType 2.
                              return fields({{"carID", 1 + id % 29},
                                             {"mergeCount", id * 3},
                                             {"fromShop", id % 5 == 0},
                                             {"parkingID", id},
                                             {"isBox", id % 7 == 0},
                                             {"boxType", id % 3},
                                             {"createTime", 1492588595 + id * 37}});
                          })},
        {"runCars", byId(1, 40 * scale,
                         [](int id) {
                             // The LL literal makes the income product 64 bits wide. It is needed
                             // even at small ids: row 47 gives 1000003 * 2209, about 2.2 billion,
                             // which is more than a 32-bit int holds.
                             return fields({{"carID", 5 + id % 20},
                                            {"speed", 180.5 + id},
                                            {"parkingID", id},
                                            {"progress", 0.0413 * id},
                                            {"laps", id * 113},
                                            {"income", BigInt(1000003LL * id * id)}});
                         })},
        {"prestigeCars", byId(31, 30 + 30 * scale,
                              [](int id) {
                                  // Ids start at 31 here, so the first row has level 31 % 9 = 4,
                                  // skillLevel 3 and isUnlock false.
                                  return fields({{"carID", id},
                                                 {"level", id % 9},
                                                 {"skillLevel", id % 4},
                                                 {"isUnlock", id % 2 == 0},
                                                 {"price", BigInt(25000000000LL * id)}});
                              })},
        {"rewardCars", byId(1, 30 * scale,
                            [](int id) {
                                return fields({{"carID", id},
                                               {"count", id % 4},
                                               {"lastTime", 1492500000 + id * 3600},
                                               {"source", id % 2 == 0 ? "video" : "giftBox"}});
                            })},
        {"giftBoxes",
         byId(1, 20 * scale,
              [](int id) {
                  // lifeTime falls by one per row and is 9.75 at row 20, the last at scale 1.
                  // Larger scales go below zero from row 30 on, so negative fractions are written
                  // too.
                  return fields({{"parkingID", id}, {"boxType", id % 3 + 1}, {"lifeTime", 29.75 - id}});
              })},
        {"guideFlags", Value(guide)},
        {"unlockedCars", Value(unlocked)},
        {"grantedOrders", Value(orders)},
        {"shop", Value(shop)},
    });
}

// Record sizes in KB, each a whole multiple of the 20 KB record.
void sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("kb")->Arg(20)->Arg(140)->Arg(1400);
}

// Builds the record for a size on first request and returns the kept one afterwards. try_emplace
// puts in an empty Value and reports whether it was new, so makeRecord runs once per size. A
// std::map does not move its entries, so earlier references stay valid when another size is added.
// The map has no lock, which suits the single-threaded runs registered below.
const Value& record(const benchmark::State& state) {
    static std::map<int64_t, Value> records;
    auto [it, made] = records.try_emplace(state.range(0));
    if (made) {
        // The argument is in KB and one scale unit is 20 KB, so 140 gives scale 7.
        it->second = makeRecord(static_cast<int>(state.range(0) / 20));
    }
    return it->second;
}

// Kept per size in the same way as record, and converted from its Value directly, without going
// through the save text.
const nlohmann::json& document(const benchmark::State& state) {
    static std::map<int64_t, nlohmann::json> docs;
    auto [it, made] = docs.try_emplace(state.range(0));
    if (made) {
        it->second = cm::toJson(record(state));
    }
    return it->second;
}

void savetextWriteOurs(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = cm::SaveText::write(record(state));
        // The record does not change between passes, so the last text's size can stand for all of
        // them in the byte total.
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}

void savetextWriteNlohmann(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = document(state).dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}

void savetextReadOurs(benchmark::State& state) {
    // Written once before the loop, so the passes time reading alone.
    const std::string text = cm::SaveText::write(record(state));
    for (auto _ : state) {
        Value value = cm::SaveText::read(text);
        // A nil result means the text was not read. After SkipWithError the loop has to be left by
        // hand, hence the break.
        if (value.isNil()) {
            state.SkipWithError("record did not read back");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void savetextReadNlohmann(benchmark::State& state) {
    const std::string text = document(state).dump();
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    // Bytes are those of the JSON dump, not of the save text, so for equal content the time per
    // pass compares the two readers more directly than bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

// All four use the same sizes, so results for one size refer to the same record.
BENCHMARK(savetextWriteOurs)->Name("savetext_write/ours")->Apply(sizes);
BENCHMARK(savetextWriteNlohmann)->Name("savetext_write/nlohmann")->Apply(sizes);
BENCHMARK(savetextReadOurs)->Name("savetext_read/ours")->Apply(sizes);
BENCHMARK(savetextReadNlohmann)->Name("savetext_read/nlohmann")->Apply(sizes);

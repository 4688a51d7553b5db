// The host's object table: making and destroying objects, and finding them by handle, beside an
// unordered_map keyed by handle as the anchor.

#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "host/ObjectTable.h"

namespace {

using cm::host::Handle;
using cm::host::HostObject;
using cm::host::ObjectTable;

// Times the same two jobs on ObjectTable and on a hash map that owns its objects through
// unique_ptr. The make-and-destroy pair fills and empties its container within each pass, so
// creation and removal are both timed. The find pair fills once before the loop and then looks up
// every handle in creation order. All four report kObjects items per pass, which makes their rates
// comparable per object.
constexpr int kObjects = 4096;

void makeAndDestroyOurs(benchmark::State& state) {
    ObjectTable table;
    // Sized once up front, so storing a handle in the loop never grows the vector.
    std::vector<Handle> handles(kObjects);
    for (auto _ : state) {
        for (Handle& h : handles) {
            h = table.make<HostObject>("Node");
        }
        for (Handle h : handles) {
            table.destroy(h);
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(makeAndDestroyOurs)->Name("makeAndDestroy/ours");

void makeAndDestroyMap(benchmark::State& state) {
    std::unordered_map<Handle, std::unique_ptr<HostObject>, cm::host::HandleHash> map;
    std::vector<Handle> handles(kObjects);
    uint32_t next = 1;
    for (auto _ : state) {
        for (Handle& h : handles) {
            // The counter carries on across passes, so keys are not reused from one pass to the
            // next: the first uses 1 to 4096, the second starts at 4097.
            h = Handle{next++, 1};
            map.emplace(h, std::make_unique<HostObject>());
        }
        for (Handle h : handles) {
            map.erase(h);
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(makeAndDestroyMap)->Name("makeAndDestroy/unordered_map");

void findOurs(benchmark::State& state) {
    ObjectTable table;
    std::vector<Handle> handles;
    for (int i = 0; i < kObjects; ++i) {
        handles.push_back(table.make<HostObject>("Node"));
    }
    for (auto _ : state) {
        for (Handle h : handles) {
            benchmark::DoNotOptimize(table.find(h));
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(findOurs)->Name("find/ours");

void findMap(benchmark::State& state) {
    std::unordered_map<Handle, std::unique_ptr<HostObject>, cm::host::HandleHash> map;
    std::vector<Handle> handles;
    for (uint32_t i = 1; i <= kObjects; ++i) {
        handles.push_back(Handle{i, 1});
        map.emplace(handles.back(), std::make_unique<HostObject>());
    }
    for (auto _ : state) {
        for (Handle h : handles) {
            auto it = map.find(h);
            // Every handle was inserted above, so the null branch only keeps end() from being
            // dereferenced.
            benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(findMap)->Name("find/unordered_map");

}  // namespace

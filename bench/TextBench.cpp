// TrueType text drawn from the shared glyph pages: 100 labels whose text changes every frame, laid out
// again and put in the frame's draw list (the null path, no GL). The busy screen's GL frame and its draw
// calls are HostSceneBench's GlFrameHeadless.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/DrawList.h"
#include "host/Label.h"
#include "host/ObjectTable.h"
#include "host/Scene.h"
#include "host/SceneGraph.h"

namespace {

using namespace cm::host;

void ChangingLabelsNull(benchmark::State& state) {
    ObjectTable table;
    SceneGraph graph{table, CM_BUILD_ASSET_DIR};
    Scene& root = graph.create<Scene>();
    graph.runWithScene(root);
    std::vector<Label*> labels;
    for (int i = 0; i < 100; ++i) {
        Label& l = graph.create<Label>();
        l.setPosition({static_cast<float>(i % 5) * 108 + 54, static_cast<float>(i / 5) * 48 + 20});
        if (i % 4 == 0) {
            l.enableOutline({0, 0, 0, 255}, 2);
        }
        root.addChild(l);
        labels.push_back(&l);
    }
    graph.endFrame();
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        // Every label shows a new amount, as earning counters do.
        ++frame;
        for (size_t i = 0; i < labels.size(); ++i) {
            labels[i]->setString("金币 " + std::to_string(frame * 7919 + static_cast<int>(i) * 1234) + "k");
        }
        list.build(&root);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["quads"] = static_cast<double>(list.quadCount());
    state.counters["batches"] = static_cast<double>(list.batches().size());
}
BENCHMARK(ChangingLabelsNull)->Unit(benchmark::kMicrosecond);

}  // namespace

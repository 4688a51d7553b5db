// The host's action manager: one frame of 200 running actions on 200 nodes of a running scene, each a
// repeat-forever of an eased move, a scale and a fade in sequence (the shape the screens use).

#include <benchmark/benchmark.h>

#include <vector>

#include "host/Action.h"
#include "host/ActionManager.h"
#include "host/Ease.h"
#include "host/ObjectTable.h"
#include "host/Scene.h"
#include "host/SceneGraph.h"

namespace {

using namespace cm::host;

constexpr int kActions = 200;

Handle eased(ObjectTable& table, Handle action, const char* name) {
    Handle h = EaseAction::create(table, action, *ease::idOf(name));
    table.release(action);
    return h;
}

void stepFrame(benchmark::State& state) {
    ObjectTable table;
    SceneGraph graph(table);
    ActionManager actions(table);
    Scene& scene = graph.create<Scene>();
    graph.runWithScene(scene);
    for (int i = 0; i < kActions; ++i) {
        Node& node = graph.create<Node>();
        scene.addChild(node);
        const std::vector<Handle> parts = {eased(table, MoveBy::create(table, 0.5f, {10, 0}), "SineOut"),
                                           eased(table, ScaleTo::create(table, 0.3f, 1.2f, 1.2f), "BackOut"),
                                           FadeTo::create(table, 0.2f, 100), DelayTime::create(table, 0.1f)};
        const Handle seq = Sequence::create(table, parts);
        for (Handle h : parts) {
            table.release(h);
        }
        const Handle forever = Repeat::createForever(table, seq);
        actions.addAction(forever, node.handle());
        table.release(forever);
        table.release(seq);
    }
    graph.endFrame();
    for (auto _ : state) {
        actions.update(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * kActions);
    actions.clear();
}
BENCHMARK(stepFrame)->Name("actionFrame/200");

}  // namespace

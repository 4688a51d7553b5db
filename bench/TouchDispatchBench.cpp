// A busy screen for touches: 2,000 nodes in 40 rows of 50, each with a listener that claims nothing, and
// a mask on top. Figures: CPU time of one touch move (the dispatcher orders the listeners by walking
// the running scene each notice), with and without a swallowing claimant at the top.

#include <benchmark/benchmark.h>

#include <vector>

#include "host/Node.h"
#include "host/ObjectTable.h"
#include "host/Scene.h"
#include "host/SceneGraph.h"
#include "host/TouchDispatcher.h"

namespace {

using namespace cm::host;

struct TouchScreen {
    ObjectTable table;
    SceneGraph graph{table};
    TouchDispatcher dispatcher{table};
    Scene* scene = nullptr;
    Handle top;

    explicit TouchScreen(bool topClaims) {
        scene = &graph.create<Scene>();
        graph.runWithScene(*scene);
        for (int row = 0; row < 40; ++row) {
            Node& line = graph.create<Node>();
            scene->addChild(line, row);
            for (int i = 0; i < 50; ++i) {
                Node& n = graph.create<Node>();
                line.addChild(n, i % 3);
                listen(n);
            }
        }
        Node& mask = graph.create<Node>();
        scene->addChild(mask, 1000);
        top = listen(mask);
        dispatcher.setSingleTouchNotice(
            [this, topClaims](Handle l, TouchPhase, const TouchPoint&) { return topClaims && l == top; });
        graph.endFrame();
        dispatcher.dispatchTouch(TouchPhase::Began, 10, 10, scene);
    }
    Handle listen(Node& n) {
        Handle h = dispatcher.createListener(ListenerKind::SingleTouch);
        table.get<EventListener>(h)->setSwallowTouches(true);
        dispatcher.addListener(h, n.handle());
        table.release(h);
        return h;
    }
};

void touchMove(benchmark::State& state) {
    TouchScreen screen(state.range(0) != 0);
    float x = 10;
    for (auto _ : state) {
        x += 1;
        screen.dispatcher.dispatchTouch(TouchPhase::Moved, x, 10, screen.scene);
    }
}
BENCHMARK(touchMove)->Arg(0)->Arg(1);

void touchStart(benchmark::State& state) {
    TouchScreen screen(false);
    for (auto _ : state) {
        screen.dispatcher.dispatchTouch(TouchPhase::Began, 10, 10, screen.scene);
        screen.dispatcher.dispatchTouch(TouchPhase::Ended, 10, 10, screen.scene);
    }
}
BENCHMARK(touchStart);

}  // namespace

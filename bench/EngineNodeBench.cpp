// The engine node's cost over the host: a property set and read through the wrapper (a handle
// lookup in the object table each call) beside the same calls straight on the host node, and
// a tree of wrappers walked by child lists.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/ObjectRegistry.h"

namespace {

using cm::Director;
using cm::Node;
using cm::Ref;

constexpr int kNodes = 1000;

struct World {
    World() {
        cm::resetObjectModel();
        cm::installObjectModel();
        cm::loadNodeModule();
        root = Node::create();
        for (int i = 0; i < kNodes; ++i) {
            Ref<Node> n = Node::create();
            root->addChild(*n);
            nodes.push_back(n);
        }
    }
    ~World() {
        nodes.clear();
        root.reset();
        Director::destroyInstance();
        cm::resetObjectModel();
    }
    Ref<Node> root;
    std::vector<Ref<Node>> nodes;
};

void moveOurs(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        for (const Ref<Node>& n : world.nodes) {
            n->setPosition(n->getPositionX() + 1, 2);
        }
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(moveOurs)->Name("move/ours");

void moveHost(benchmark::State& state) {
    World world;
    std::vector<cm::host::Node*> natives;
    for (const Ref<Node>& n : world.nodes) {
        natives.push_back(n->native());
    }
    for (auto _ : state) {
        for (cm::host::Node* n : natives) {
            n->setPosition({n->position().x + 1, 2});
        }
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(moveHost)->Name("move/host");

// Both walk the root's children and read each one's x: ours through the child list of
// wrappers, the host through its own list of nodes.
void childrenOurs(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        double sum = 0;
        for (const Ref<Node>& child : world.root->getChildren()) {
            sum += child->getPositionX();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(childrenOurs)->Name("children/ours");

void childrenHost(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        double sum = 0;
        for (const cm::host::Node* child : world.root->native()->children()) {
            sum += child->position().x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(childrenHost)->Name("children/host");

}  // namespace

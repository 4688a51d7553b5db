#pragma once
// Engine nodes on a running scene, with the host's shared action manager
// stepped by hand and a scene update list the test steps itself.

#include <cmath>

#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeFixture.h"
#include "host/ActionManager.h"
#include "host/Node.h"

namespace cm::test {

struct ActionFixture : NodeFixture {
    UpdateList sceneList;
    Ref<Node> scene = runScene();
    Ref<Node> node = Node::create();

    ActionFixture() {
        Node::setSceneUpdateListSource([this] { return &sceneList; });
        scene->addChild(*node);
    }
    ~ActionFixture() override {
        setShakeRandom(nullptr);
        host::ActionManager::shared().clear();
    }

    // Host-run actions, then the scene's update list, `count` times.
    void frames(int count, float delta) {
        for (int i = 0; i < count; ++i) {
            host::ActionManager::shared().update(delta);
            sceneList.update(delta);
        }
    }
    size_t hostRunning() const { return host::ActionManager::shared().size(); }
};

inline void expectAt(const Node& node, double x, double y) {
    const XY p = node.getPosition();
    EXPECT_NEAR(p.x, x, 1e-3);
    EXPECT_NEAR(p.y, y, 1e-3);
}

}  // namespace cm::test

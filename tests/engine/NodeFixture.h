#pragma once
// The engine layer's node world over the shared object table: the object model
// and Node entered, a director with a scene graph of its own, a running scene,
// and the error lines captured.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/ObjectRegistry.h"
#include "host/ObjectTable.h"
#include "host/Scene.h"
#include "support/ErrorText.h"

namespace cm::test {

// A scene root as the scene base will make it: a host scene under a node wrapper.
struct TestScene : Node {
    template <class... Args>
    static host::Handle createNode(Args&&...) {
        return Director::getInstance().sceneGraph().create<host::Scene>().handle();
    }
};

struct NodeFixture : ::testing::Test {
    host::ObjectTable& table = host::ObjectTable::shared();
    std::vector<std::string> errors;

    NodeFixture() {
        resetObjectModel();
        installObjectModel();
        loadNodeModule();
        setErrorWriter([this](std::string_view line) { errors.emplace_back(line); });
    }
    ~NodeFixture() override {
        Node::setSceneUpdateListSource(nullptr);
        Director::destroyInstance();
        resetObjectModel();
        setErrorWriter(nullptr);
    }

    host::SceneGraph& graph() { return Director::getInstance().sceneGraph(); }
    // Runs a new scene now.
    Ref<Node> runScene() {
        Ref<Node> scene = Node::createAs<TestScene>();
        Director::getInstance().runWithScene(*scene);
        return scene;
    }
    // The end of a frame: nodes that nothing took are released, deferred destruction runs.
    void endFrame() { graph().endFrame(); }

    bool loggedErrorContaining(std::string_view text) const { return anyLineContains(errors, text); }
};

}  // namespace cm::test

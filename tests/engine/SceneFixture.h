#pragma once
// The engine layer loaded over the host shell with the null backend: frames run
// the application's update (host actions) and the director's scene graph, and
// touches are queued in design coordinates. Click sounds are recorded.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/Setting.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EngineBase.h"
#include "engine/MouseListener.h"
#include "engine/ObjectRegistry.h"
#include "engine/SceneManager.h"
#include "engine/TouchListener.h"
#include "host/ActionManager.h"
#include "host/AudioRecorder.h"
#include "host/HostApp.h"
#include "host/NullBackend.h"
#include "support/ErrorText.h"
#include "support/FakeNativeApp.h"

namespace cm::test {

// A scene that notes its hooks and keeps the arguments it was made with.
struct ProbeScene : SceneNode {
    static constexpr std::string_view kModuleName = "ProbeScene";
    void init(SceneArgs args = {}) {
        SceneNode::init();
        madeWith = std::move(args);
    }
    void onEnter() override {
        SceneNode::onEnter();
        ++enters;
    }
    void onExit() override {
        SceneNode::onExit();
        ++exits;
    }
    SceneArgs madeWith;
    int enters = 0;
    int exits = 0;
};

struct SceneFixture : BridgeTest {
    host::HostApp& host = host::HostApp::instance();
    host::NullBackend backend;
    host::AudioRecorder device;

    void SetUp() override {
        BridgeTest::SetUp();
        host.reset();
        host.setBackend(&backend);
        host::setAudioDevice(&device);
        resetObjectModel();
        loadEngineBaseModule();
        host.setEntries(&Application::getInstance());
    }
    void TearDown() override {
        MouseListener::resetMovement();
        host::ActionManager::shared().clear();
        stopEngine();
        Director::destroyInstance();
        host.reset();
        host::setAudioDevice(nullptr);
        BridgeTest::TearDown();
    }

    // The effects played, by their paths.
    std::vector<std::string> effects() const {
        std::vector<std::string> paths;
        for (const host::AudioRecorder::Call& call : device.callsNamed("playEffect")) {
            paths.push_back(call.path);
        }
        return paths;
    }
    SceneManager& manager() { return SceneManager::getInstance(); }
    // Enters ProbeScene under the name; each one made is kept in `made`.
    void registerProbe(const std::string& name) {
        manager().registerScene(name, [this](const SceneArgs& args) -> Ref<SceneNode> {
            made.push_back(SceneNode::create<ProbeScene>(args));
            return made.back();
        });
    }
    std::vector<Ref<ProbeScene>> made;

    void frame(float delta = 1.0f / 60) { host.frame(delta); }
    void frames(int count, float delta = 1.0f / 60) {
        for (int i = 0; i < count; ++i) {
            frame(delta);
        }
    }
    // The touch reaches the listeners on the next frame's event pump.
    void touch(host::TouchPhase phase, float x, float y) {
        backend.queueTouch(phase, x, y);
        frame();
    }
    void tap(float x, float y) {
        backend.queueTouch(host::TouchPhase::Began, x, y);
        backend.queueTouch(host::TouchPhase::Ended, x, y);
        frame();
    }
    host::Node* runningHostScene() { return Director::getInstance().sceneGraph().runningScene(); }

    bool loggedErrorContaining(std::string_view text) const { return anyLineContains(errors, text); }
};

}  // namespace cm::test

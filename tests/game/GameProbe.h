#pragma once
// The started game running a bare game scene of its own ("ProbeScene"), with the
// test's makers entered; hooks of probe dialogs and panels are noted in order.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/SceneManager.h"
#include "screen/Scene.h"
#include "support/GameFixture.h"

namespace cm::test {

struct ProbeGameScene : Scene {
    static constexpr std::string_view kModuleName = "ProbeScene";
    void init() { Scene::init(); }
};

// "<name> <hook>" in the order the probes ran them.
inline std::vector<std::string>& probeHooks() {
    static std::vector<std::string> hooks;
    return hooks;
}

struct ProbeSceneTest : GameFixture {
    // Enters the test's dialogs and panels.
    virtual void enterMakers() {}

    void SetUp() override {
        GameFixture::SetUp();
        probeHooks().clear();
        firstScene = "ProbeScene";
        addMakers = [this] {
            SceneManager::getInstance().registerScene<ProbeGameScene>("ProbeScene");
            enterMakers();
        };
        ASSERT_TRUE(startGame());
        ASSERT_TRUE(reachScene("ProbeScene"));
    }
    Scene& scene() { return static_cast<Scene&>(*g_scene()); }
    bool saw(const std::string& line) const {
        return std::find(probeHooks().begin(), probeHooks().end(), line) != probeHooks().end();
    }
};

}  // namespace cm::test

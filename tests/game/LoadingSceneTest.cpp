/*
 * Steps the loading scene to just before its three seconds and then onto them, checking the
 * opening ad and the switch to a probe registered under the main screen's name.
 */
#include "game/LoadingScene.h"

#include <gtest/gtest.h>

#include "engine/SceneFixture.h"

namespace cm {
namespace {

using LoadingSceneTest = test::SceneFixture;

TEST_F(LoadingSceneTest, SwitchesToTheMainScreenByNameAfterThreeSecondsOfClampedTime) {
    manager().registerScene<LoadingScene>("LoadingScene");
    registerProbe("GameScene");
    manager().runWithSceneName("LoadingScene");
    frame();
    frames(29, 0.5f);  // each step of the scene's timers is capped at 0.1 s: 2.9 s
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(app.callsNamed("showOpenAd").empty());
    frame(0.1f);
    EXPECT_EQ(app.callsNamed("showOpenAd").size(), 1u);
    EXPECT_TRUE(manager().isSwitching());
    // The switch needs further frames, during which the ad must not be asked for again.
    frames(4);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(g_scene(), made[0]);
    EXPECT_EQ(app.callsNamed("showOpenAd").size(), 1u);
}

}  // namespace
}  // namespace cm

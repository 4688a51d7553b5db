// The game fixture itself: a seeded save reaches the player, and the desktop's first scene is asked for.

#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include "engine/ActionTimeline.h"
#include "engine/LayoutLoader.h"
#include "engine/SceneManager.h"
#include "player/Player.h"

namespace cm {
namespace {

using GameFixtureTest = test::GameFixture;

TEST_F(GameFixtureTest, TheSeededRecordIsThePlayersAndTheDesktopAsksForTheMainScreen) {
    save.legion = R"({"gold": "1234", "level": 7, "diamond": "3"})";
    save.sole = R"({"playTime": 50})";
    ASSERT_TRUE(startGame());
    runFor(0.6);
    const Player& player = Player::instance();
    EXPECT_EQ(player.m_legion->gold.toString(), "1234");
    EXPECT_EQ(player.m_legion->level, 7);
    EXPECT_EQ(player.m_legion->diamond.toString(), "3");
    EXPECT_GE(player.m_soleData.playTime, 50);
    EXPECT_TRUE(reachMainScreen() || loggedErrorContaining("no scene module \"GameScene\""));
}

// The layout loader is entered before the application's init empties the update set: its timelines
// must still step with the frames.
TEST_F(GameFixtureTest, LayoutAnimationsStepWithTheFramesOfTheStartedGame) {
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    const Ref<Node> finger = createFromCSFile("Common/NodeUI/Finger");
    g_scene()->addChild(*finger);
    playCSAnimation(*finger, "tap", true);
    const auto timeline = actionTimelineOf(*finger);
    ASSERT_TRUE(timeline);
    const double before = timeline->currentFrame();
    frames(10);
    EXPECT_GT(timeline->currentFrame(), before);
}

}  // namespace
}  // namespace cm

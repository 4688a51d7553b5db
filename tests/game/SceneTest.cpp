// The game scene base: the notice queue, and the splash's fit to the screen.

#include "screen/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Visible.h"
#include "game/GameProbe.h"
#include "game/LoadingScene.h"
#include "host/FileSystem.h"
#include "screen/NoticeBoard.h"

namespace cm {
namespace {

using SceneTest = test::ProbeSceneTest;

TEST_F(SceneTest, NoticesQueuedWhileABoardShowsFollowInOrderOfPriority) {
    scene().addNoticeBoard("first", 0);
    ASSERT_TRUE(scene().m_noticeBoard);
    EXPECT_EQ(scene().m_noticeBoard->m_content, "first");
    scene().addNoticeBoard("zero", 0);
    scene().addNoticeBoard("five", 5);
    scene().addNoticeBoard("three", 3);
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        runFor(NoticeBoard::kShowTime + 0.1);
        ASSERT_TRUE(scene().m_noticeBoard) << i;
        shown.push_back(scene().m_noticeBoard->m_content);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"five", "three", "zero"}));
    runFor(NoticeBoard::kShowTime + 0.1);
    EXPECT_FALSE(scene().m_noticeBoard);
    EXPECT_TRUE(Scene::noticeQueue().empty());
}

// The splash over a test layout of its own, on screens of two widths.
struct SplashTest : test::GameFixture {
    void start(double width) {
        host::FileSystem::instance().addSearchPath("tests/game/fixtures", true);
        frameSize = {width, 960};
        firstScene = "LoadingScene";
        ASSERT_TRUE(startGame());
        ASSERT_TRUE(reachScene("LoadingScene"));
        frame();
    }
    Ref<Node> layoutChild(const char* name) {
        for (const Ref<Node>& child : g_scene()->getChildren()) {
            if (Ref<Node> found = child->getChildByName(name, true)) {
                return found;
            }
        }
        return nullptr;
    }
};

TEST_F(SplashTest, OnANarrowScreenOnlyTheLogoShrinks) {
    start(480);
    ASSERT_NEAR(visible().width, 480, 0.5);
    EXPECT_NEAR(layoutChild("logo")->getScaleX(), 480.0 / 540, 1e-3);
    EXPECT_NEAR(layoutChild("logo")->getPositionX(), visible().center.x, 1e-3);
    EXPECT_DOUBLE_EQ(layoutChild("bg")->getScaleX(), 1);
}

TEST_F(SplashTest, OnAWideScreenOnlyTheBackgroundGrows) {
    start(720);
    ASSERT_NEAR(visible().width, 720, 0.5);
    EXPECT_NEAR(layoutChild("bg")->getScaleY(), 720.0 / 540, 1e-3);
    EXPECT_DOUBLE_EQ(layoutChild("logo")->getScaleX(), 1);
    EXPECT_FALSE(loggedErrorContaining("LoadingScene"));
}

}  // namespace
}  // namespace cm

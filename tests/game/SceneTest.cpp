// The game scene base: the notice queue, and the splash's fit to the screen.

#include "screen/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Visible.h"
#include "game/GameProbe.h"
#include "game/LoadingScene.h"
#include "game/TestScene.h"
#include "host/FileSystem.h"
#include "screen/NoticeBoard.h"
#include "screen/ScreenRegistry.h"
#include "services/GameSceneLink.h"
#include "support/SourceDir.h"

namespace cm {
namespace {

// A scene that the services reach as the main screen.
struct LinkedScene : Scene, GameSceneLink {
    static constexpr std::string_view kModuleName = "LinkedScene";
    void init() { Scene::init(); }
    void levelUpCarByAd(int, int, bool) override {}
    void resetAdsCD(const std::string&, double) override {}
    // Both bases declare this call, so the override forwards with an explicit Scene:: qualifier;
    // without it the function would call itself without end. showTips below does the same.
    void closeDialog(const std::string& name) override { Scene::closeDialog(name); }
    void setLuckyStarIntervalTime(double) override {}
    void rewardGoldEgg() override {}
    Ref<Node> showTips(const std::string& text, double delayTime, double bgHeightScale) override {
        return Scene::showTips(text, delayTime, bgHeightScale);
    }
};

// Adds nothing to Dialog but a module name. The reload test registers it and later looks it up as
// "NoticeHost", the part after the dot.
struct NoticeHost : Dialog {
    static constexpr std::string_view kModuleName = "Dialogs.NoticeHost";
};

struct SceneTest : test::ProbeSceneTest {
    // Registers the linked scene by name so that a test can switch to it. The reload test relies
    // on this entry being present beforehand and gone afterwards.
    void enterMakers() override { SceneManager::getInstance().registerScene<LinkedScene>("LinkedScene"); }
};

TEST_F(SceneTest, TheServicesReachTheMainScreenOnlyWhileItRuns) {
    EXPECT_EQ(g_gameScene(), nullptr);
    SceneManager::getInstance().switchTo("LinkedScene");
    bool sawBare = false;
    // Steps one frame at a time, for 30 frames at the most, so that each scene running between the
    // two is seen. While any other scene runs the link must be null, and a bare "SceneNode" must
    // turn up at least once on the way.
    for (int i = 0; i < 30 && runningSceneName() != "LinkedScene"; ++i) {
        frame();
        sawBare = sawBare || runningSceneName() == "SceneNode";
        if (runningSceneName() != "LinkedScene") {
            EXPECT_EQ(g_gameScene(), nullptr) << runningSceneName();
        }
    }
    EXPECT_TRUE(sawBare);
    ASSERT_EQ(runningSceneName(), "LinkedScene");
    // The running scene is held as another type, so the dynamic_cast crosses to its GameSceneLink
    // base before the pointers are compared. The next check rules out both sides being null.
    EXPECT_EQ(g_gameScene(), dynamic_cast<GameSceneLink*>(g_scene().get()));
    EXPECT_NE(g_gameScene(), nullptr);
}

TEST_F(SceneTest, AReloadForgetsTheMakersAndEntersTheGamesOnesAfresh) {
    registerDialog<NoticeHost>();
    // Emptied after the dialog is registered, so an error naming "register" can only come from the
    // reload, for instance from a maker entered twice.
    errors.clear();
    host.requestReload("HotUpdate");
    frame();
    EXPECT_FALSE(loggedErrorContaining("register"));
    EXPECT_TRUE(SceneManager::getInstance().hasScene("LoadingScene"));
    EXPECT_FALSE(SceneManager::getInstance().hasScene("LinkedScene"));
    EXPECT_FALSE(hasDialog("NoticeHost"));
}

TEST(GenerateBlockPositionTest, FifteenPointsFourToAQuarterApartFromEachOther) {
    const std::vector<BlockPoint> points = generateBlockPosition();
    ASSERT_EQ(points.size(), 15u);
    for (size_t i = 0; i < points.size(); ++i) {
        const BlockPoint& p = points[i];
        EXPECT_TRUE(p.x >= 62 && p.x <= 478 && p.y >= 432 && p.y <= 808) << i;
        // The order of the points fixes their quarter: 0 to 3 upper left, 4 to 7 upper right, 8 to
        // 11 lower left, and 12 to 14 lower right with only three. The dividing lines x = 270 and
        // y = 620 belong to both sides.
        const bool left = i < 4 || (i >= 8 && i < 12);
        const bool upper = i < 8;
        EXPECT_TRUE(left ? p.x <= 270 : p.x >= 270) << i;
        EXPECT_TRUE(upper ? p.y >= 620 : p.y <= 620) << i;
        for (size_t j = 0; j < i; ++j) {
            const int dx = p.x - points[j].x;
            const int dy = p.y - points[j].y;
            // Compares squared integers to avoid a root: offsets of 60 and 80 give 10000, exactly
            // 100 apart, and still pass.
            EXPECT_GE(dx * dx + dy * dy, 100 * 100) << i << " " << j;
        }
    }
}

TEST_F(SceneTest, NoticesQueuedWhileABoardShowsFollowInOrderOfPriority) {
    // With no board showing, this one appears at once whatever its priority. The next three must
    // wait, and are added out of order so that arrival order alone cannot give the expected
    // result.
    scene().addNoticeBoard("first", 0);
    ASSERT_TRUE(scene().m_noticeBoard);
    EXPECT_EQ(scene().m_noticeBoard->m_content, "first");
    scene().addNoticeBoard("zero", 0);
    scene().addNoticeBoard("five", 5);
    scene().addNoticeBoard("three", 3);
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        // The extra 0.1 carries the run past the end of one board but not of the next, so each
        // pass reads exactly one new notice.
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
    // The search path, the frame size and the first scene are all set before startGame, which
    // starts the game with them. The last frame lets the splash run once before its nodes are
    // measured.
    void start(double width) {
        host::FileSystem::instance().addSearchPath(test::sourcePath("tests/game/fixtures"), true);
        frameSize = {width, 960};
        firstScene = "LoadingScene";
        ASSERT_TRUE(startGame());
        ASSERT_TRUE(reachScene("LoadingScene"));
        frame();
    }
    // Searches below each direct child of the scene and returns the first match, or null if the
    // name is nowhere. The tests use the result directly, so the names they ask for must exist in
    // the fixture layout.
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
    // The design width is 540, so a 480 screen scales the logo to about 0.889 while the background
    // keeps scale 1.
    EXPECT_NEAR(layoutChild("logo")->getScaleX(), 480.0 / 540, 1e-3);
    EXPECT_NEAR(layoutChild("logo")->getPositionX(), visible().center.x, 1e-3);
    EXPECT_DOUBLE_EQ(layoutChild("bg")->getScaleX(), 1);
}

TEST_F(SplashTest, OnAWideScreenOnlyTheBackgroundGrows) {
    start(720);
    ASSERT_NEAR(visible().width, 720, 0.5);
    // At 720 the ratio is about 1.333 and goes to the background, checked here on its height; the
    // logo stays at 1.
    EXPECT_NEAR(layoutChild("bg")->getScaleY(), 720.0 / 540, 1e-3);
    EXPECT_DOUBLE_EQ(layoutChild("logo")->getScaleX(), 1);
    EXPECT_FALSE(loggedErrorContaining("LoadingScene"));
}

}  // namespace
}  // namespace cm

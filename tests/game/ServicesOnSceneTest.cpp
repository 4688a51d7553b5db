// The purchase flow's waiting view and the preloader on a running scene of the started game.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/BridgeNames.h"
#include "engine/SceneManager.h"
#include "engine/SceneNode.h"
#include "player/Player.h"
#include "services/GameSceneLink.h"
#include "services/PayHelper.h"
#include "services/ResourceLoad.h"
#include "support/GameFixture.h"

namespace cm {
namespace {

// Runs the purchase service against a started game with a live scene, so waiting views and tips
// can be timed by stepping frames. The fixture puts a small record in the save before the game
// starts; each test then starts the game, reaches the menu scene and, for purchases, goes through
// PayHelper or a native callback. Results are read from the payment object, the player's record
// and the saved tables.
class ServicesOnSceneTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        firstScene = "MenuScene";
        save.legion = R"({"diamond": "3"})";
    }
    // The scene source may hold a lambda over a test's local variable, which is already gone when
    // this runs, so it is cleared before the base takes the game down.
    void TearDown() override {
        PayHelper::reset();
        PaymentBase::setSceneSource(nullptr);
        GameFixture::TearDown();
        ResourceLoad::forget();
    }
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: a line that begins with the text counts whatever follows it.
    bool logged(const std::string& start) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }
};

TEST_F(ServicesOnSceneTest, TheMenuSceneInEditorModeLoadsItsResourcesAtOnce) {
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachScene("MenuScene"));
    EXPECT_EQ(ResourceLoad::getLastSceneType(), "MenuScene");
    EXPECT_TRUE(logged("forceLoad cost time:"));
}

TEST_F(ServicesOnSceneTest, TheDesktopAnswerShowsTheWaitingViewUntilItIsRefusedOrGranted) {
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachScene("MenuScene"));
    PaymentBase& payment = PayHelper::instance().payment();
    bool yes = false;
    // The lambda reads yes by reference, so setting it to true later changes the answer of the
    // same box for the second recharge.
    bridge.setMessageBox([&](std::string_view, std::string_view) { return yes; });

    ASSERT_TRUE(PayHelper::instance().recharge("diamond60"));
    EXPECT_FALSE(payment.isLoadingViewShown());  // refused: 1002 removed it
    EXPECT_EQ(payment.getPayCount("diamond60"), 0);

    yes = true;
    ASSERT_TRUE(PayHelper::instance().recharge("diamond60"));
    EXPECT_TRUE(payment.isLoadingViewShown());  // verifying, granted 0.5 s later
    runFor(0.7);
    EXPECT_FALSE(payment.isLoadingViewShown());
    // The save began with 3 diamonds and the grant adds 60; the refused attempt added none.
    EXPECT_EQ(Player::instance().m_legion->diamond.toString(), "63");
    // Written at once, not on the save timer.
    EXPECT_EQ(savedTable("PaymentData")["counts"]["diamond60"].asNumber(), 1);
    EXPECT_EQ(savedTable("LegionData")["diamond"].toDisplayString(), "63");

    // A view nobody answers fades out after its time and forgets itself.
    payment.showLoadingView("requesting……", 1);
    // The view gets 1 s: at 0.5 s it still stands, and at 1.7 s both its time and the fade are
    // over.
    runFor(0.5);
    EXPECT_TRUE(payment.isLoadingViewShown());
    runFor(1.2);
    EXPECT_FALSE(payment.isLoadingViewShown());
}

// Tips as plain nodes on the running scene, so their motion can be read.
struct TipScene : GameSceneLink {
    void levelUpCarByAd(int, int, bool) override {}
    void resetAdsCD(const std::string&, double) override {}
    void closeDialog(const std::string&) override {}
    void setLuckyStarIntervalTime(double) override {}
    void rewardGoldEgg() override {}
    // The caller and the list share one node, so the test can read where the service has moved it.
    Ref<Node> showTips(const std::string& text, double, double) override {
        Ref<Node> tip = Node::create();
        g_scene()->addChild(*tip);
        tips.emplace_back(text, tip);
        return tip;
    }
    std::vector<std::pair<std::string, Ref<Node>>> tips;
};

TEST_F(ServicesOnSceneTest, IosRestoreTipsFollowEachOtherAFifthOfASecondApartEachRisingLess) {
    bridge.setPlatform(Platform::IOS);
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachScene("MenuScene"));
    TipScene tips;
    PaymentBase::setSceneSource([&] { return &tips; });
    PayHelper::instance();
    app.sendCallback(bridge::kPayRestored, "com.vostral.noads", "o1");
    // The same purchase is restored twice: the second callback yields the "AlreadyRestore" tip and
    // leaves the count at 1.
    app.sendCallback(bridge::kPayRestored, "com.vostral.noads", "o1");
    // Two frames are enough for the first tip only; the second waits for its 0.2 s gap, which the
    // 0.25 s run below covers.
    frames(2);
    ASSERT_EQ(tips.tips.size(), 1u);
    runFor(0.25);
    ASSERT_EQ(tips.tips.size(), 2u);
    EXPECT_EQ(tips.tips[0].first, "Restore：noAds");
    EXPECT_EQ(tips.tips[1].first, "AlreadyRestore");
    runFor(0.7);
    EXPECT_NEAR(tips.tips[0].second->getPositionY(), 100, 1);
    // The second tip ends 30 lower than the first, 70 against 100, so the two texts do not cover
    // each other.
    EXPECT_NEAR(tips.tips[1].second->getPositionY(), 70, 1);
    EXPECT_EQ(PayHelper::instance().getPayCount("noAds"), 1);
}

}  // namespace
}  // namespace cm

// The purchase flow's waiting view and the preloader on a running scene of the started game.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "player/Player.h"
#include "services/PayHelper.h"
#include "services/ResourceLoad.h"
#include "support/GameFixture.h"

namespace cm {
namespace {

class ServicesOnSceneTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        firstScene = "MenuScene";
        save.legion = R"({"diamond": "3"})";
    }
    void TearDown() override {
        PayHelper::reset();
        GameFixture::TearDown();
        ResourceLoad::forget();
    }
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
    bridge.setMessageBox([&](std::string_view, std::string_view) { return yes; });

    ASSERT_TRUE(PayHelper::instance().recharge("diamond60"));
    EXPECT_FALSE(payment.isLoadingViewShown());  // refused: 1002 removed it
    EXPECT_EQ(payment.getPayCount("diamond60"), 0);

    yes = true;
    ASSERT_TRUE(PayHelper::instance().recharge("diamond60"));
    EXPECT_TRUE(payment.isLoadingViewShown());  // verifying, granted 0.5 s later
    runFor(0.7);
    EXPECT_FALSE(payment.isLoadingViewShown());
    EXPECT_EQ(Player::instance().m_legion->diamond.toString(), "63");
    // Written at once, not on the save timer.
    EXPECT_EQ(savedTable("PaymentData")["counts"]["diamond60"].asNumber(), 1);
    EXPECT_EQ(savedTable("LegionData")["diamond"].toDisplayString(), "63");

    // A view nobody answers fades out after its time and forgets itself.
    payment.showLoadingView("requesting……", 1);
    runFor(0.5);
    EXPECT_TRUE(payment.isLoadingViewShown());
    runFor(1.2);
    EXPECT_FALSE(payment.isLoadingViewShown());
}

}  // namespace
}  // namespace cm

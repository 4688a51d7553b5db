// The subscription page: its captions and button, the purchase through the desktop's yes/no answer
// that turns VIP on and closes the page, the refused touch of a VIP player, the tutorial step it
// takes over and gives back, and its picture.

#include <gtest/gtest.h>

#include <algorithm>

#include "Dialogs/Vip.h"
#include "core/BridgeNames.h"
#include "core/EventDispatcher.h"
#include "game/GuideManager.h"
#include "game/LayoutContract.h"
#include "game/MainScreenDialogs.h"

namespace cm {
namespace {

// Gives the tests short ways to open the page, reach its parts and search the log lines the
// fixture gathers.
struct VipPageTest : test::MainScreenDialogs {
    Ref<Dialog> openPage() {
        DialogInfo info;
        info.openKey = "test";
        return open("Vip", info);
    }
    // Valid only while the page is open. The cast is to a reference, so a dialog of another type
    // would throw std::bad_cast instead of giving null.
    Vip& page() { return dynamic_cast<Vip&>(*scene().getDialog("Vip")); }
    Ref<Node> buyButton() { return page().m_csNode->child("button")->child("bg"); }
    bool logged(std::string_view text) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

TEST_F(VipPageTest, BuyingOnTheDesktopAnswerTurnsVipOnAndClosesThePage) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    // Taken before the purchase, so that the comparison at the end shows the grid growing while
    // the scene runs.
    const int slots = scene().m_parkingCount;
    ASSERT_TRUE(openPage());
    const Node& root = *page().m_csNode;
    EXPECT_TRUE(shows(*root.child("title"), captionImage("vipTitle", legion().languageKey)));
    EXPECT_TRUE(shows(*root.child("offlineRatioNode")->child("text"),
                      captionImage("vipOfflineReward", legion().languageKey)));
    EXPECT_TRUE(shows(*buyButton(), Vip::kBuyButton));
    EXPECT_TRUE(logged("subscription_page"));

    bool asked = false;
    // The assignment does two jobs: it records that the question was put, and its value, true, is
    // the "yes" that goes back to the bridge.
    bridge.setMessageBox([&](std::string_view, std::string_view) { return asked = true; });
    tapOn(*buyButton());
    runFor(0.2);
    EXPECT_TRUE(asked);
    ASSERT_EQ(app.callsNamed(bridge::kRechargeSubs).size(), 1u);
    // The touch itself sets the tutorial flag. It is checked here, ahead of the longer run after
    // which the purchase is expected to have taken effect.
    EXPECT_TRUE(legion().guide["vip"]);
    runFor(1);
    EXPECT_TRUE(scene().m_isVip);
    EXPECT_TRUE(legion().isVip);
    EXPECT_GT(scene().m_parkingCount, slots);
    EXPECT_FALSE(isOpen("Vip"));
    const auto af = app.callsNamed(bridge::kLogAFEvent);
    // An assertion and not an expectation, because the next line indexes the first call.
    ASSERT_EQ(af.size(), 1u);
    EXPECT_EQ(af[0].args[0].asText(), "subscription_success");
}

TEST_F(VipPageTest, AVipPlayerGetsTheGrayButtonWhoseTouchOnlySetsTheTutorialFlag) {
    ASSERT_TRUE(startWith(R"({"level": 3, "gold": "1000", "highestCarID": 2, "isVip": true,
        "guide": {"newbieGuide": true}})"));
    ASSERT_TRUE(scene().m_isVip);
    ASSERT_TRUE(openPage());
    EXPECT_TRUE(shows(*buyButton(), Vip::kVipButton));
    tapOn(*buyButton());
    runFor(0.2);
    // The same tap as in the purchase test, but here no recharge call may reach the app, while the
    // tutorial flag is still set.
    EXPECT_TRUE(app.callsNamed(bridge::kRechargeSubs).empty());
    EXPECT_TRUE(legion().guide["vip"]);

    // The store's renewed report refreshes the page and leaves it open; its end turns the button yellow.
    EventDispatcher::instance().addEvent("onSubscribe");
    runFor(0.1);
    EXPECT_TRUE(isOpen("Vip"));
    EventDispatcher::instance().addEvent("onUnsubscribe");
    runFor(0.1);
    // Has to stop the test if the page is gone, since page() below dereferences the dialog.
    ASSERT_TRUE(isOpen("Vip"));
    EXPECT_FALSE(page().m_isVip);
    EXPECT_TRUE(shows(*buyButton(), Vip::kBuyButton));
}

TEST_F(VipPageTest, TheWaitingVipStepMovesOntoTheButtonAndComesBackWhenThePageCloses) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    // Puts the scene into the waiting step by hand, before the page opens, because opening is what
    // swaps kGuideStep for kFingerStep.
    scene().m_showingGuideId = Vip::kGuideStep;
    ASSERT_TRUE(openPage());
    EXPECT_EQ(scene().m_showingGuideId, Vip::kFingerStep);
    ASSERT_TRUE(GuideManager::instance().hasFinger());
    // The finger hangs on the "button" node, the parent of the "bg" node that the other tests tap.
    EXPECT_EQ(GuideManager::instance().m_finger->getParent().get(), page().m_csNode->child("button").get());

    tapOn(*page().m_csNode->child("close"));
    runFor(0.5);
    EXPECT_FALSE(isOpen("Vip"));
    EXPECT_FALSE(GuideManager::instance().hasFinger());
    EXPECT_EQ(scene().m_showingGuideId, Vip::kGuideStep);
    // Closing without touching the button leaves the flag unset, so the step that was put back is
    // still to be done.
    EXPECT_FALSE(legion().guide["vip"]);
}

}  // namespace
}  // namespace cm

namespace cm {
namespace {

using VipPagePictureTest = test::GameGlFixture;

TEST_F(VipPagePictureTest, ThePageInEnglish) {
    // The language is fixed because the captions are images chosen by language key, and another
    // language would not match the stored picture.
    save.legion = R"({"level": 5, "gold": "1000", "highestCarID": 2, "guide": {"newbieGuide": true},
        "languageKey": "en", "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    dynamic_cast<GameScene&>(*g_scene()).openDialog("Vip");
    runFor(1);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("vipPage.png"), 8, 0.01));
}

TEST_F(VipPagePictureTest, TheCarUpgradeOffer) {
    save.legion = R"({"level": 5, "gold": "1000", "highestCarID": 2, "guide": {"newbieGuide": true},
        "languageKey": "en", "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    DialogInfo info;
    // The offer is opened for car 2, which the record above has both as its highest car and as
    // parked.
    info.carID = 2;
    dynamic_cast<GameScene&>(*g_scene()).openDialog("LevelUpCar", info);
    runFor(1);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("levelUpCar.png"), 8, 0.01));
}

}  // namespace
}  // namespace cm

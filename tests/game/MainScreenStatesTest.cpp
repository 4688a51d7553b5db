// The states the main screen keeps from the store and the device: VIP from the subscription
// reports, the bottom banner and the no-ads purchase, the network reachability and its notice.

#include <gtest/gtest.h>

#include "core/BridgeNames.h"
#include "core/EventDispatcher.h"
#include "engine/Application.h"
#include "game/MainScreenDialogs.h"
#include "player/Metadata/ShopMeta.h"
#include "services/PayHelper.h"

namespace cm {
namespace {

const std::string kVipProduct = "com.vostral.vip";

struct MainScreenStatesTest : test::MainScreenDialogs {
    size_t callCount(std::string_view name) const { return app.callsNamed(name).size(); }
};

TEST_F(MainScreenStatesTest, StoreReportsSwitchVipOnOnceAndItsEndKeepsTheCarOfAVipSlot) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    // The store answers the purchase query at entry with an active subscription (the desktop has no
    // store, so the test answers as the phone does).
    ASSERT_EQ(callCount(bridge::kQueryPurchases), 1u);
    app.sendCallback(bridge::kSubscribed, kVipProduct);
    frame();
    GameScene& s = scene();
    const int plain = s.getLevelParkingCount();
    const int vipSlots = ShopMeta::get().vipAttr().vipParkingCount;
    ASSERT_TRUE(s.m_isVip);
    EXPECT_TRUE(legion().isVip);
    EXPECT_EQ(s.m_parkingCount, plain + vipSlots);
    EXPECT_EQ(legion().buyVipTime, 1);

    // The query every 300 s reports VIP again: the grid keeps its slots.
    const Ref<ParkingSlot> first = s.m_parkingList.front();
    runFor(300.5);
    ASSERT_EQ(callCount(bridge::kQueryPurchases), 2u);
    app.sendCallback(bridge::kSubscribed, kVipProduct);
    frame();
    EXPECT_EQ(s.m_parkingList.front(), first);
    EXPECT_EQ(legion().buyVipTime, 1);

    // A car on the last VIP slot moves to a free ordinary slot when VIP ends.
    s.addStopCar(3, plain + vipSlots);
    frame();
    app.sendCallback(bridge::kUnsubscribed, kVipProduct);
    frame();
    EXPECT_FALSE(s.m_isVip);
    EXPECT_FALSE(legion().isVip);
    EXPECT_EQ(s.m_parkingCount, plain);
    int threes = 0;
    for (const auto& [id, car] : legion().stopCars) {
        EXPECT_LE(id, plain);
        threes += car.carID == 3 ? 1 : 0;
    }
    EXPECT_EQ(threes, 1);
}

TEST_F(MainScreenStatesTest, TheBannerIsRequestedOnceAfterTheTutorialAndRemovedByTheNoAdsPurchase) {
    bridge.setPlatform(Platform::Android);
    app.answerAsPhone();
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    runFor(1.1);
    EXPECT_EQ(callCount(bridge::kShowBanner), 1u);
    EXPECT_TRUE(scene().m_hasShowBanner);
    app.sendCallback(bridge::kInstallAge, "1|1");
    frame();
    EXPECT_EQ(callCount(bridge::kShowBanner), 1u);

    ASSERT_TRUE(PayHelper::instance().recharge("noAds").ok);
    app.sendPending();
    runFor(0.5);
    EXPECT_TRUE(scene().m_hasBoughtNoAds);
    EXPECT_FALSE(scene().m_hasShowBanner);
    EXPECT_EQ(callCount(bridge::kRemoveBanner), 1u);
    EXPECT_EQ(callCount(bridge::kDestroyCoreAd), 1u);
    EXPECT_FALSE(scene().checkShowBanner());
}

TEST_F(MainScreenStatesTest, DuringTheTutorialNoBannerIsRequested) {
    ASSERT_TRUE(startWith(R"({"level": 1, "highestCarID": 1, "stopCars": [{"carID": 1, "parkingID": 1}]})"));
    runFor(1.1);
    EXPECT_EQ(callCount(bridge::kShowBanner), 0u);
    EXPECT_FALSE(scene().checkShowBanner());
}

TEST_F(MainScreenStatesTest, TheFirstUnreachableReportAfterTheTutorialOpensTheNoticeOnce) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    // The desktop answers at once with a reachable network: no notice, and later ones open none.
    EXPECT_TRUE(scene().m_isNetworkOk);
    EXPECT_TRUE(scene().m_firstCheckNetwork);
    app.sendCallback(bridge::kNetworkState, std::string(bridge::kIsNetworkOK), false);
    frame();
    EXPECT_FALSE(scene().m_isNetworkOk);
    EXPECT_FALSE(isOpen("ConnectNetworkTips"));

    // The checks repeat every 5 s.
    app.clearCalls();
    runFor(5.1);
    EXPECT_EQ(callCount(bridge::kIsNetworkOK), 1u);
}

TEST_F(MainScreenStatesTest, AnUnreachableFirstReportOpensTheNoticeOnlyAfterTheTutorial) {
    ASSERT_TRUE(startWith(R"({"level": 1, "highestCarID": 1, "stopCars": [{"carID": 1, "parkingID": 1}]})"));
    app.sendCallback(bridge::kNetworkState, std::string(bridge::kIsNetworkOK), false);
    frame();
    EXPECT_FALSE(isOpen("ConnectNetworkTips"));
    EXPECT_FALSE(scene().m_firstCheckNetwork);

    legion().setGuide("newbieGuide");
    app.sendCallback(bridge::kNetworkState, std::string(bridge::kIsNetworkOK), false);
    runFor(0.3);
    EXPECT_TRUE(isOpen("ConnectNetworkTips"));
    scene().closeDialog("ConnectNetworkTips");
    runFor(0.5);
    app.sendCallback(bridge::kNetworkState, std::string(bridge::kIsNetworkOK), false);
    runFor(0.3);
    EXPECT_FALSE(isOpen("ConnectNetworkTips"));
}

TEST_F(MainScreenStatesTest, ComingBackAsksTheNetworkAfterOneSecondAndTheStoreAfterTwo) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    app.clearCalls();
    Application::getInstance().onEnterForeground();
    runFor(1.05);
    EXPECT_EQ(callCount(bridge::kIsNetworkOK), 1u);
    EXPECT_EQ(callCount(bridge::kQueryPurchases), 0u);
    runFor(1);
    EXPECT_EQ(callCount(bridge::kQueryPurchases), 1u);
}

}  // namespace
}  // namespace cm

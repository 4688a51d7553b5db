// The shop buttons panel on the started game: which car the buy button sells, its refusals, the
// video offer after five plain purchases, and the shop button kept away below the shop's level.

#include "NodeUI/ShopNode.h"

#include <gtest/gtest.h>

#include "core/BridgeNames.h"
#include "game/MainScreenDialogs.h"
#include "services/PayHelper.h"

namespace cm {
namespace {

// Checks the main screen's shop panel by pressing its buy button, or by setting its counters and
// cool-downs and asking it directly. Each test starts the game from its own record, because level,
// gold and highest car decide what the panel sells and shows. Refusals are read from what stays
// unchanged: the parked cars, the gold and the calls to the native app.
class ShopNodeTest : public test::MainScreenDialogs {
protected:
    ShopNode& shop() { return dynamic_cast<ShopNode&>(*scene().m_node->child("shopNode")); }
    // The place is worked out at each press, and the frame afterwards lets the press take effect
    // before the caller checks.
    void tapBuy() {
        const XY at = shop().m_buyCarBtn->convertToWorldSpace();
        tap(static_cast<float>(at.x), static_cast<float>(at.y));
        frame();
    }
};

TEST_F(ShopNodeTest, TheButtonSellsTheCheapestCarAtLeastFourBelowTheHighest) {
    struct Case {
        const char* record;
        int carID;
    };
    // The offer reaches up to the highest car minus four. At 5 that is car 1 alone, so it sells
    // despite sixty purchases; at 10 it reaches car 6, and car 2 can win. At 4 nothing is left in
    // range, and car 1 is still the answer.
    const Case cases[] = {
        {R"({"highestCarID": 4, "purchaseTimes": [60]})", 1},
        {R"({"highestCarID": 10})", 1},
        // Car 1 bought so often that car 2 is cheaper, once car 2 lies four below the highest.
        {R"({"highestCarID": 10, "purchaseTimes": [60]})", 2},
        {R"({"highestCarID": 5, "purchaseTimes": [60]})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ASSERT_TRUE(startWith(c.record));
        EXPECT_EQ(shop().getLowestPriceCarID(), c.carID);
        // Restarts the fixture by hand so that each record meets a fresh game. The last SetUp
        // leaves one standing for the test runner's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(ShopNodeTest, TooLittleGoldOrNoFreeSlotBuysNothing) {
    ASSERT_TRUE(startWith(R"({"gold": "10"})"));
    tapBuy();
    EXPECT_TRUE(legion().stopCars.empty());
    EXPECT_EQ(legion().gold, BigInt(10LL));
    EXPECT_TRUE(app.callsNamed("finishTask").empty());

    legion().gold = BigInt(1000000LL);
    // Gold is now plentiful and all four slots are filled, so only the missing slot can stop the
    // purchase.
    for (int slot = 1; slot <= 4; ++slot) {
        scene().addStopCar(3, slot);
    }
    tapBuy();
    EXPECT_EQ(legion().stopCars.size(), 4u);
    EXPECT_EQ(legion().gold, BigInt(1000000LL));
}

TEST_F(ShopNodeTest, AfterFivePlainPurchasesTheSixthPressPlaysTheOfferVideo) {
    save.sole = R"({"playTime": 400})";
    ASSERT_TRUE(startWith(R"({"level": 20, "gold": "100000000", "guide": {"newbieGuide": true}})"));
    scene().m_adsCD["oneKeyBuyCar"] = 0;
    for (int i = 0; i < 5; ++i) {
        tapBuy();
    }
    EXPECT_EQ(legion().stopCars.size(), 5u);
    EXPECT_TRUE(shop().m_isShowingAdIcon);
    EXPECT_TRUE(shop().m_buyCarBtn->child("adIcon")->isVisible());
    // Drops the calls of the first five presses, so the count below belongs to the sixth.
    app.clearCalls();
    tapBuy();
    EXPECT_EQ(legion().stopCars.size(), 5u);
    EXPECT_EQ(app.callsNamed("showVideo").size(), 1u);
    EXPECT_EQ(shop().m_buyCarBtnClickTime, 0);
    // The press sets the cool-down to 90 s; the tolerance leaves room for the frame that tapBuy
    // runs afterwards.
    EXPECT_NEAR(scene().m_adsCD["oneKeyBuyCar"], 90, 0.1);
    EXPECT_FALSE(shop().m_buyCarBtn->child("adIcon")->isVisible());
}

TEST_F(ShopNodeTest, TheForcedShopVideoNeedsSixOpeningsPlayTimeNoCoolDownAndNoNoAdsPurchase) {
    save.sole = R"({"playTime": 400})";
    ASSERT_TRUE(startWith(R"({"level": 6})"));
    // From here one condition is broken at a time and then put right, so each refusal has a single
    // cause: five openings, then a running cool-down, then the purchase.
    shop().m_openShopTime = 5;
    EXPECT_FALSE(shop().canShowOpenShopAd());
    shop().m_openShopTime = 6;
    EXPECT_TRUE(shop().canShowOpenShopAd());
    scene().m_adsCD["openShop"] = 1;
    EXPECT_FALSE(shop().canShowOpenShopAd());
    scene().m_adsCD["openShop"] = 0;
    // The store confirms the no-ads purchase; the desktop grants it half a second later.
    app.sendCallback(bridge::kPayConfirmed, "com.vostral.noads", "o1");
    runFor(0.7);
    // Makes sure the grant has arrived, or the refusal below would prove nothing about the
    // purchase.
    ASSERT_EQ(PayHelper::instance().getPayCount("noAds"), 1);
    EXPECT_FALSE(shop().canShowOpenShopAd());
}

TEST_F(ShopNodeTest, TheShopButtonStaysAwayBelowTheShopsLevel) {
    ASSERT_TRUE(startWith(R"({"level": 4})"));
    EXPECT_FALSE(shop().m_shopBtn->isVisible());
    // With the shop button hidden, the buy button stands alone at the panel's own x 0.
    EXPECT_DOUBLE_EQ(shop().m_buyCarBtn->getPositionX(), 0);
    EXPECT_DOUBLE_EQ(shop().getPositionX(), 270);
}

}  // namespace
}  // namespace cm

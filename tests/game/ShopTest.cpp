// The shop dialog on the started game: opened by the shop button, buying cars for diamonds and
// gold, the video offers, the purchase count of the upgrade offer, the remembered list place, the
// prestige unlock and its tutorial steps, and the item tab's decorations and cards.

#include "Dialogs/Shop.h"

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "game/GuideManager.h"
#include "game/MainScreenDialogs.h"
#include "host/FrameFontLabel.h"
#include "support/GameFixture.h"

namespace cm {
namespace {

// Level 10 with the highest car 12: cars 9 and 10 sell for diamonds, car 8 has the discount video,
// car 6 the free-car video, car 31 can be unlocked.
constexpr const char* kRichRecord = R"({"level": 10, "gold": "1000000000", "diamond": "50",
    "highestCarID": 12, "guide": {"newbieGuide": true},
    "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})";

struct ShopTest : test::MainScreenDialogs {
    Shop& shop() { return dynamic_cast<Shop&>(*scene().getDialog("Shop")); }
    void openShop() {
        tapAt(*scene().m_node->child("shopNode")->child("shopBtn"));
        runFor(0.5);
    }
    void tapAt(const Node& node) {
        const XY at = node.convertToWorldSpaceAR();
        tap(static_cast<float>(at.x), static_cast<float>(at.y));
        frame();
    }
    // Scrolls the row's list so the row stands in the middle of the view.
    static void reveal(const Node& row) {
        auto* list = dynamic_cast<ScrollView*>(row.getParent()->getParent().get());
        ASSERT_NE(list, nullptr);
        list->setInnerContainerPosition(0, list->getContentSize().height / 2 - row.getPositionY());
    }
    void tapRowButton(const Ref<Node>& row, const char* button) {
        reveal(*row);
        frame();
        tapAt(*row->child(button)->child("bg"));
    }
    static std::string text(const Ref<LabelFrame>& label) {
        return label->nativeAs<host::FrameFontLabel>()->string();
    }
    static std::string priceOf(const Shop::CarItem& item) { return text(item.m_priceLabel); }
    int carOnSlot(int parkingID) {
        const auto it = legion().stopCars.find(parkingID);
        return it == legion().stopCars.end() ? 0 : it->second.carID;
    }
};

TEST_F(ShopTest, ThePlayerBuysByDiamondsTakesTheDiscountUnlocksCar31AndBuysADecoration) {
    ASSERT_TRUE(startWith(kRichRecord));
    scene().m_isNetworkOk = true;
    app.answerAsPhone();
    openShop();
    ASSERT_TRUE(isOpen("Shop"));
    EXPECT_EQ(shop().m_tabName, "carTab");

    // Car 10 costs two diamonds and lands on the lowest free slot.
    Shop::CarItem& car10 = shop().m_carItems.at(10);
    EXPECT_EQ(priceOf(car10), "2");
    tapRowButton(car10.node, "buyCarBtn");
    runFor(0.2);
    EXPECT_EQ(legion().diamond, BigInt(48LL));
    EXPECT_EQ(carOnSlot(3), 10);

    // The discount video on car 8 marks the discount; the offer hides while its cool-down runs.
    Shop::CarItem& car8 = shop().m_carItems.at(8);
    ASSERT_TRUE(car8.node->child("videoBtn")->isVisible());
    tapRowButton(car8.node, "videoBtn");
    app.sendPending();
    runFor(0.2);
    EXPECT_TRUE(legion().discountCardList.contains(8));
    EXPECT_TRUE(car8.node->child("discountTip")->isVisible());
    EXPECT_FALSE(car8.node->child("videoBtn")->isVisible());
    EXPECT_TRUE(car8.node->child("buyCarBtn")->isVisible());

    // Without the network the free-car video opens the notice; the offer comes back with its cool-down.
    scene().m_isNetworkOk = false;
    Shop::CarItem& car6 = shop().m_carItems.at(6);
    tapRowButton(car6.node, "videoBtn");
    runFor(0.3);
    EXPECT_TRUE(isOpen("ConnectNetworkTips"));
    EXPECT_FALSE(car6.node->child("videoBtn")->isVisible());
    scene().closeDialog("ConnectNetworkTips");
    scene().m_isNetworkOk = true;
    scene().m_adsCD["freeCar"] = 0.2;
    runFor(0.5);
    EXPECT_TRUE(car6.node->child("videoBtn")->isVisible());

    // Car 31 unlocks from the prestige tab: the record gains it, the car-unlocked dialog opens.
    tapAt(*shop().m_csNode->child("prestigeTab"));
    ASSERT_TRUE(shop().m_hasPrestigeList);
    EXPECT_EQ(shop().m_tabName, "prestigeTab");
    tapRowButton(shop().m_prestigeItems.at(31).node, "button");
    runFor(0.5);
    EXPECT_TRUE(legion().prestigeCars.contains(31));
    EXPECT_TRUE(isOpen("UnlockCar"));
    EXPECT_FALSE(isOpen("Shop"));
    scene().closeDialog("UnlockCar");
    runFor(0.5);

    // A track decoration raises the lap-gold ratio.
    const double ratio = scene().getTotalGoldRewardRatio();
    openShop();
    tapAt(*shop().m_csNode->child("shopTab"));
    ASSERT_TRUE(shop().m_hasShopList);
    tapRowButton(shop().m_trackEquipItems.at(1).node, "button");
    runFor(0.2);
    EXPECT_GT(scene().getTotalGoldRewardRatio(), ratio);
    EXPECT_EQ(legion().diamond, BigInt(38LL));
    EXPECT_EQ(shop().m_trackEquipItems.at(1).node->childAs<Label>("level")->getString(), "Lv.1");
}

TEST_F(ShopTest, PricesAndOffersFollowTheHighestCar) {
    struct Case {
        int highest;
        int carID;
        bool gold;
        bool diamond;
        bool discountAd;
        bool freeCarAd;
    };
    const Case cases[] = {
        {9, 5, true, false, false, false},    {9, 3, true, false, false, false},
        {10, 6, true, false, true, false},    {10, 4, true, false, false, true},
        {12, 9, false, true, false, false},   {12, 10, false, true, false, false},
        {12, 13, false, false, false, false},
    };
    ASSERT_TRUE(startWith(kRichRecord));
    scene().openDialog("Shop");
    runFor(0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "highest " << c.highest << " car " << c.carID);
        legion().highestCarID = c.highest;
        EXPECT_EQ(shop().canBuyCar(c.carID), c.gold);
        EXPECT_EQ(shop().canBuyCarByDiamond(c.carID), c.diamond);
        EXPECT_EQ(shop().canShowDiscountAd(c.carID), c.discountAd);
        EXPECT_EQ(shop().canShowFreeCarAd(c.carID), c.freeCarAd);
    }
    // A car above the highest shows the lock and its unlock level, and refuses the tap.
    legion().highestCarID = 12;
    shop().updateUI();
    Shop::CarItem& car20 = shop().m_carItems.at(20);
    EXPECT_TRUE(shows(*car20.node->child("buyCarBtn")->child("bg"), "GameScene/btn_gray.png"));
    EXPECT_TRUE(shows(*car20.node->child("buyCarBtn")->child("goldIcon"), "GameScene/shop_icon_lock.png"));
    const size_t cars = legion().stopCars.size();
    tapRowButton(car20.node, "buyCarBtn");
    runFor(0.2);
    EXPECT_EQ(legion().stopCars.size(), cars);
}

TEST_F(ShopTest, CountedTapsOpenTheUpgradeOfferFromTheFourthAndAFullGridBuysNothing) {
    ASSERT_TRUE(startWith(kRichRecord));
    scene().openDialog("Shop");
    runFor(0.5);
    // Taps of one frame: every one is counted, as the slot stays free until the events run.
    std::vector<int> counts;
    for (int tap = 0; tap < 10; ++tap) {
        shop().checkBuyCar(5);
        counts.push_back(shop().m_clickTime.at(5));
    }
    EXPECT_EQ(std::vector<int>(counts.begin(), counts.begin() + 4), (std::vector<int>{0, 1, 2, 0}))
        << "the fourth counted tap opens the offer unless the 80 % draw refuses";
    bool reset = false;
    for (size_t i = 3; i < counts.size(); ++i) {
        reset = reset || counts[i] == 0;
    }
    EXPECT_TRUE(reset);
    runFor(0.5);
    EXPECT_TRUE(isOpen("LevelUpCar"));
    scene().closeDialog("LevelUpCar");
    runFor(0.5);

    // No free slot: the tip, and neither the count nor a purchase.
    while (const std::optional<int> slot = scene().getEmptyParkingSpace()) {
        scene().addStopCar(1, *slot);
    }
    shop().m_clickTime.clear();
    const BigInt gold = legion().gold;
    tapRowButton(shop().m_carItems.at(5).node, "buyCarBtn");
    runFor(0.2);
    EXPECT_TRUE(shop().m_clickTime.empty());
    EXPECT_EQ(legion().gold, gold);
}

TEST_F(ShopTest, TheCarListReopensWhereItWasLeftUnlessNearItsStart) {
    ASSERT_TRUE(startWith(kRichRecord));
    openShop();
    const auto carList = [this] {
        return shop().m_csNode->child("carTabNode")->childAs<ScrollView>("scrollView");
    };
    const double start = carList()->getInnerContainerPosition().y;
    drag(270, 150, 270, 600, 10);
    runFor(2);
    const double left = carList()->getInnerContainerPosition().y;
    ASSERT_GT(left, start + 300);
    ASSERT_TRUE(Shop::scrollMemory().has_value());
    shop().close();
    runFor(0.5);
    openShop();
    EXPECT_NEAR(carList()->getInnerContainerPosition().y, *Shop::scrollMemory(), 1e-6);
    EXPECT_GT(*Shop::scrollMemory(), start + 300);

    Shop::scrollMemory() = -4100;
    shop().close();
    runFor(0.5);
    openShop();
    EXPECT_DOUBLE_EQ(carList()->getInnerContainerPosition().y, start);
    Shop::scrollMemory().reset();
}

TEST_F(ShopTest, CardsShowTheNextLevelsPriceAndFullRowsRefuse) {
    ASSERT_TRUE(
        startWith(R"({"level": 10, "diamond": "100", "highestCarID": 12, "guide": {"newbieGuide": true},
        "discountCards": [{"discount": 0.02, "level": 1}, {"discount": 0.03, "level": 3}],
        "trackEquips": [{"goldRewardRatio": 0.09, "level": 5}]})"));
    scene().openDialog("Shop");
    runFor(0.5);
    tapAt(*shop().m_csNode->child("shopTab"));
    EXPECT_EQ(priceOf(shop().m_discountCardItems.at(1)), "1.1");
    EXPECT_EQ(priceOf(shop().m_discountCardItems.at(2)), "3.3");
    EXPECT_EQ(priceOf(shop().m_discountCardItems.at(3)), "3");
    EXPECT_EQ(priceOf(shop().m_trackEquipItems.at(1)), GameScene::textOf("fullLevel"));
    EXPECT_TRUE(
        shows(*shop().m_trackEquipItems.at(1).node->child("button")->child("bg"), "GameScene/btn_gray.png"));
    tapRowButton(shop().m_trackEquipItems.at(1).node, "button");
    runFor(0.2);
    EXPECT_EQ(legion().diamond, BigInt(100LL));
    EXPECT_EQ(legion().trackEquips.at(1).level, 5);

    // The free-diamond video pays five diamonds and the counter follows.
    scene().m_isNetworkOk = true;
    app.answerAsPhone();
    tapRowButton(shop().m_freeDiamondItem.node, "button");
    app.sendPending();
    runFor(0.2);
    EXPECT_EQ(legion().diamond, BigInt(105LL));
    EXPECT_EQ(text(shop().m_diamondLabel), "105");
}

TEST_F(ShopTest, APrestigeCarAboveTheLevelShowsItsLevelOnAGreyButtonAndRefuses) {
    ASSERT_TRUE(startWith(kRichRecord));
    openShop();
    tapAt(*shop().m_csNode->child("prestigeTab"));
    Shop::PrestigeItem& car32 = shop().m_prestigeItems.at(32);
    EXPECT_EQ(text(car32.m_priceLabel), "~20");
    EXPECT_TRUE(shows(*car32.node->child("button")->child("bg"), "GameScene/btn_gray.png"));
    EXPECT_TRUE(shop().m_prestigeItems.at(31).node->child("button")->child("text")->isVisible());
    tapRowButton(car32.node, "button");
    runFor(0.3);
    EXPECT_FALSE(legion().prestigeCars.contains(32));
    EXPECT_TRUE(isOpen("Shop"));
}

TEST_F(ShopTest, OwnedCarsPlayTheirShowcasesAndThePortalCarComesBackToItsPlace) {
    ASSERT_TRUE(startWith(kRichRecord));
    for (int carID = 31; carID <= 35; ++carID) {
        legion().addPrestigeCar(carID);
    }
    openShop();
    const size_t errorCount = errors.size();
    tapAt(*shop().m_csNode->child("prestigeTab"));
    const Ref<Node> portalCar = shop().m_prestigeItems.at(34).node->child("car");
    const XY place = portalCar->getPosition();
    const auto effectRuns = [this](int carID) {
        return shop().m_prestigeItems.at(carID).m_effectClip->getChildrenCount() > 1;
    };
    runFor(0.1);
    for (int carID = 31; carID <= 35; ++carID) {
        EXPECT_TRUE(effectRuns(carID)) << carID;
        EXPECT_EQ(text(shop().m_prestigeItems.at(carID).m_levelLabel), "~1");
    }
    // The thunder plays once, rests 2 s and plays again.
    runFor(1.4);
    EXPECT_FALSE(effectRuns(33));
    runFor(1.7);
    EXPECT_TRUE(effectRuns(33));
    EXPECT_NE(portalCar->getPosition(), place) << "the car drives into the portal";
    runFor(3.2);
    EXPECT_NEAR(portalCar->getPositionX(), place.x, 1e-6);
    EXPECT_NEAR(portalCar->getPositionY(), place.y, 1e-6);
    EXPECT_EQ(std::vector<std::string>(errors.begin() + static_cast<long>(errorCount), errors.end()),
              std::vector<std::string>{});
}

TEST_F(ShopTest, ThePrestigeTutorialMovesTheFingerBetweenTabAndRowAndGivesItBackOnClose) {
    ASSERT_TRUE(startWith(kRichRecord));
    scene().m_showingGuideId = 1301;
    scene().openDialog("Shop");
    runFor(0.5);
    GuideManager& guide = GuideManager::instance();
    EXPECT_EQ(shop().m_tabName, "prestigeTab");
    EXPECT_EQ(scene().m_showingGuideId, 1303);
    EXPECT_EQ(shop().m_prestigeGuideKey, 1);
    ASSERT_TRUE(guide.hasFinger());
    EXPECT_EQ(guide.m_finger->getParent(), shop().m_prestigeItems.at(31).node->child("button"));

    tapAt(*shop().m_csNode->child("carTab"));
    EXPECT_EQ(scene().m_showingGuideId, 1302);
    EXPECT_TRUE(shop().m_hasTabBtnGuide);
    EXPECT_FALSE(shop().m_hasPrestigeBtnGuide);
    tapAt(*shop().m_csNode->child("prestigeTab"));
    EXPECT_EQ(scene().m_showingGuideId, 1303);
    EXPECT_TRUE(shop().m_hasPrestigeBtnGuide);

    // Closing gives the finger back to the shop button.
    shop().close();
    runFor(0.5);
    ASSERT_TRUE(guide.hasFinger());
    EXPECT_EQ(scene().m_showingGuideId, 1301);
    const XY shopBtn = scene().m_node->child("shopNode")->child("shopBtn")->convertToWorldSpaceAR();
    EXPECT_NEAR(guide.m_finger->getPositionX(), shopBtn.x, 1e-6);

    // A prestige under the guide sets its flag, which ends the step: no finger goes back.
    scene().openDialog("Shop");
    runFor(0.5);
    ASSERT_EQ(scene().m_showingGuideId, 1303);
    tapRowButton(shop().m_prestigeItems.at(31).node, "button");
    runFor(0.5);
    EXPECT_TRUE(legion().guide["prestige1"]);
    EXPECT_FALSE(isOpen("Shop"));
    EXPECT_FALSE(scene().m_showingGuideId.has_value());
    EXPECT_FALSE(guide.hasFinger());
}

// The three tabs drawn in each language, with owned and locked rows of every kind.
struct ShopPictureTest : test::GameGlFixture, ::testing::WithParamInterface<const char*> {};

TEST_P(ShopPictureTest, TheThreeTabs) {
    const std::string language = GetParam();
    save.legion = R"({"level": 10, "gold": "1000000000", "diamond": "50", "highestCarID": 12,
        "guide": {"newbieGuide": true}, "languageKey": ")" +
                  language + R"(", "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}],
        "discountCards": [{"discount": 0.02, "level": 1}],
        "trackEquips": [{"goldRewardRatio": 0.09, "level": 5}, {"goldRewardRatio": 0.06, "level": 2}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    auto& scene = dynamic_cast<GameScene&>(*g_scene());
    Player::instance().m_legion->addPrestigeCar(32);
    // The car list opens at its start, whatever an earlier shop left.
    Shop::scrollMemory().reset();
    scene.openDialog("Shop");
    runFor(1);
    auto& shop = dynamic_cast<Shop&>(*scene.getDialog("Shop"));
    shop.initPrestigeTabNode();
    shop.initShopTabNode();
    shop.updateUI();
    for (const char* tab : {"carTab", "prestigeTab", "shopTab"}) {
        shop.showTab(tab);
        runFor(1);
        EXPECT_TRUE(cm::testing::matchesGolden(
            shot(), golden(std::string("shop_") + tab + "_" + language + ".png"), 8, 0.01))
            << tab;
    }
    // The discount cards, further down the item list.
    ShopTest::reveal(*shop.m_discountCardItems.at(4).node);
    runFor(0.2);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("shop_cards_" + language + ".png"), 8, 0.01));
    // The car tab's video offers (cars 6 and 8) and diamond prices (cars 9 and 10).
    shop.showTab("carTab");
    ShopTest::reveal(*shop.m_carItems.at(8).node);
    runFor(0.5);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("shop_offers_" + language + ".png"), 8, 0.01));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShopPictureTest, ::testing::Values("zh", "en"));

}  // namespace
}  // namespace cm

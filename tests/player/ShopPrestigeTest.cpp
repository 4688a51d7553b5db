// Shop upgrades, prestige cars and the prestige reset, VIP, reward cars,
// tutorial flags and the language.

#include <gtest/gtest.h>

#include "core/Setting.h"
#include "player/Metadata/Metadata.h"
#include "player/PlayerFixture.h"

namespace cm::test {
namespace {

using Lines = std::vector<std::string>;

// Each test starts with 100 diamonds, so a remaining balance shows what was spent. The closing
// frame() runs one update, so what the set-up queued is not left for the test's own first frame.
class ShopPrestigeTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        legion().diamond = BigInt(100);
        frame();
    }
};

// The first purchase brings level 1 with the default ratio and the next four add 0.01 each: 0.05 +
// 4 x 0.01 = 0.09. Five at 10 diamonds leave 50 of 100. A sixth level, a key without a row and a
// balance of 9 are all refused, and the refusal at level 5 takes no diamonds.
TEST_F(ShopPrestigeTest, TrackEquipmentCostsTenAPieceUpToLevelFive) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(legion().levelUpTrackEquip(2));
    }
    EXPECT_FALSE(legion().levelUpTrackEquip(2));
    EXPECT_EQ(legion().diamond, BigInt(50));
    EXPECT_EQ(legion().trackEquips.at(2).level, 5);
    // Compared with a tolerance, because sums of 0.01 are not exact in binary.
    EXPECT_NEAR(legion().trackEquips.at(2).goldRewardRatio, 0.09, 1e-12);
    EXPECT_FALSE(legion().levelUpTrackEquip(6));
    legion().diamond = BigInt(9);
    EXPECT_FALSE(legion().levelUpTrackEquip(1));
}

TEST_F(ShopPrestigeTest, DiscountCardPricesCountWholeAndTheCapCountsVip) {
    // What was really charged, taken from the balance on each side of the call and not from the
    // quoted price.
    std::vector<long long> paid;
    for (int i = 0; i < 5; ++i) {
        const BigInt before = legion().diamond;
        ASSERT_TRUE(legion().levelUpDiscountCard(3));
        paid.push_back(std::stoll((before - legion().diamond).toString()));
    }
    // 3 is the unlock price of card 3. After it come 1.1, 2.2, 3.3 and 4.4 with the fraction
    // dropped.
    EXPECT_EQ(paid, (std::vector<long long>{3, 1, 2, 3, 4}));
    // The quoted price keeps its fraction, 5.5 here, and is still given at level 5, the table's
    // maxLevel.
    EXPECT_DOUBLE_EQ(legion().getDiscountCardLevelUpPrice(3), 5 * 1.1);
    // 0.02 on unlocking plus four steps of 0.005.
    EXPECT_NEAR(legion().getTotalDiscount(), 0.04, 1e-12);

    legion().discountCards.clear();
    EXPECT_EQ(legion().getTotalDiscount(), 0);
    legion().isVip = true;
    // With no cards left, the whole discount is the VIP row's 0.1.
    EXPECT_DOUBLE_EQ(legion().getTotalDiscount(), 0.1);
    for (int key = 1; key <= 5; ++key) {
        legion().discountCards[key] = DiscountCardData{0.04, 5};
    }
    EXPECT_FALSE(legion().levelUpDiscountCard(1));
}

// The price is charged once per call however many levels the call adds, and it grows with the
// number of upgrades. Here three levels cost 804214 together, and the next call is quoted 15
// percent more with the fraction dropped.
TEST_F(ShopPrestigeTest, PrestigeUpgradeBuysManyLevelsForOnePrice) {
    EventLog events;
    events.listen({"legion_levelUpPrestigeCar"});
    legion().addPrestigeCar(31);
    EXPECT_EQ(app.callsNamed("finishTask").back().args[1].asNumber(), 31);
    legion().prestigeCars.at(31).level = 8;
    legion().gold = BigInt(10000000);
    // Read before the upgrade, since the upgrade itself raises the price.
    const BigInt price = legion().getPrestigeCarPrice(31);
    EXPECT_EQ(price, BigInt(804214));
    ASSERT_TRUE(legion().levelUpPrestigeCar(31, 3).value());
    EXPECT_EQ(legion().gold, BigInt(10000000) - price);
    EXPECT_EQ(legion().prestigeCars.at(31).level, 11);
    EXPECT_EQ(legion().prestigeCars.at(31).skillLevel, 2);
    // Counts the call, not its three levels.
    EXPECT_EQ(legion().prestigeUpgradeTimes.at(31), 1);
    // 804214 x 1.15, one upgrade on.
    EXPECT_EQ(legion().getPrestigeCarPrice(31), BigInt(924846));
    // Events are queued and reach their listeners in the next frame. The three levels bought
    // together give one line.
    frame();
    EXPECT_EQ(events.lines, (Lines{"legion_levelUpPrestigeCar:31"}));

    legion().gold = BigInt(5);
    // The result has two layers. Car 31 without enough gold gives a result that carries a code,
    // car 1 gives no result at all, and car 32, which was not added here, gives a result whose
    // value is false. Callers have to check that a result exists before they read it.
    EXPECT_EQ(legion().levelUpPrestigeCar(31)->code, "GoldLack");
    EXPECT_FALSE(legion().levelUpPrestigeCar(1));
    EXPECT_FALSE(legion().levelUpPrestigeCar(32).value());
}

// The car's own level goes on rising, 195 to 197, after the skill has reached 20. Both upgrades
// fall before one frame() and leave a single event line.
TEST_F(ShopPrestigeTest, PrestigeSkillStopsAtItsLastLevelWithoutFurtherEvents) {
    EventLog events;
    events.listen({"legion_levelUpPrestigeCar"});
    legion().addPrestigeCar(32);
    legion().prestigeCars.at(32).level = 195;
    legion().prestigeCars.at(32).skillLevel = 19;
    // Enough gold for both upgrades, so a lack of gold cannot be what holds the skill level.
    legion().gold = BigInt("1000000000000000000");
    legion().levelUpPrestigeCar(32);
    EXPECT_EQ(legion().prestigeCars.at(32).skillLevel, 20);
    legion().levelUpPrestigeCar(32);
    EXPECT_EQ(legion().prestigeCars.at(32).level, 197);
    frame();
    EXPECT_EQ(events.lines.size(), 1u);
}

// Adding an owned car must not overwrite its entry, or a repeated unlock would wipe paid progress.
// An id that is no prestige car, such as 999, leaves no entry behind.
TEST_F(ShopPrestigeTest, UnlockingAgainKeepsLevelAndSkillLevel) {
    legion().addPrestigeCar(31);
    legion().prestigeCars.at(31).level = 40;
    legion().prestigeCars.at(31).skillLevel = 5;
    legion().addPrestigeCar(31);
    EXPECT_EQ(legion().prestigeCars.at(31).level, 40);
    EXPECT_EQ(legion().prestigeCars.at(31).skillLevel, 5);
    legion().addPrestigeCar(999);
    EXPECT_EQ(legion().prestigeCars.count(999), 0u);
}

// Fills both the state a reset drops and the state it keeps, then resets with car 32 as the
// prestige car gained. A new field of the record belongs in one of the two groups.
TEST_F(ShopPrestigeTest, PrestigeResetStartsOverAndKeepsWhatLasts) {
    EventLog events;
    events.listen({"legion_prestige"});
    legion().addStopCar(7, 9);
    legion().addRunCar(7, 9);
    legion().addGiftBox(3, 10);
    legion().purchaseTimes[1] = 4;
    legion().addRewardCar(5, "egg");
    legion().level = 30;
    legion().highestCarID = 12;
    legion().exp = 7;
    legion().setVip(true);
    legion().levelUpTrackEquip(1);
    legion().addPrestigeCar(31);
    legion().prestigeCars.at(31).level = 9;
    legion().setGuide("buyCar");
    // Earlier steps such as setGuide() report to analytics too. Clearing here leaves the reset's
    // own report for the check below.
    analytics.calls.clear();

    legion().resetData(32);
    EXPECT_EQ(legion().level, 1);
    EXPECT_EQ(legion().highestCarID, 1);
    EXPECT_TRUE(legion().gold.isZero());
    EXPECT_EQ(legion().exp, 0);
    // Four is the parking count the stage table gives for level 1, and each place gets a car of
    // kind 1 that is not running, in step with the emptied runCars.
    ASSERT_EQ(legion().stopCars.size(), 4u);
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_EQ(legion().stopCars.at(slot).carID, 1);
        EXPECT_FALSE(legion().stopCars.at(slot).isRunning);
    }
    EXPECT_TRUE(legion().runCars.empty());
    EXPECT_TRUE(legion().giftBoxs.empty());
    EXPECT_TRUE(legion().purchaseTimes.empty());
    EXPECT_TRUE(legion().rewardCar.empty());
    EXPECT_EQ(legion().prestigeTime, 1);
    // 100 less the 10 paid for the track equipment above: the reset itself neither takes nor gives
    // diamonds.
    EXPECT_EQ(legion().diamond, BigInt(90));
    EXPECT_TRUE(legion().isVip);
    EXPECT_EQ(legion().trackEquips.size(), 1u);
    EXPECT_EQ(legion().prestigeCars.at(31).level, 9);
    EXPECT_EQ(legion().prestigeCars.at(32).level, 1);
    EXPECT_TRUE(legion().guide.at("buyCar"));
    EXPECT_EQ(analytics.calls, (Lines{"stage 1 1 1"}));
    // Drops the writes counted so far, so the check covers the next frame alone: the many changed
    // fields go out in one write of the record.
    store.writes.clear();
    frame();
    EXPECT_EQ(store.writes["LegionData"], 1);
    EXPECT_EQ(events.lines, (Lines{"legion_prestige:32"}));
}

// A repeated report counts even though VIP is already on. Turning it off clears the flag and
// leaves the count at 2.
TEST_F(ShopPrestigeTest, VipCountsEveryReportOfAnActiveSubscription) {
    legion().setVip(true);
    legion().setVip(true);
    legion().setVip(false);
    EXPECT_EQ(legion().buyVipTime, 2);
    EXPECT_FALSE(legion().isVip);
}

// An entry holds separate egg and box counts for one car id, and spending one kind leaves the
// other alone. Car 5 stays while eggs remain and goes with the last one.
TEST_F(ShopPrestigeTest, RewardCarsQueueByTypeAndLeaveWhenBothCountsAreGone) {
    EventLog events;
    events.listen({"legion_addRewardCar"});
    legion().addRewardCar(5, "egg");
    legion().addRewardCar(5, "egg");
    legion().addRewardCar(5, "colorBox", true);
    // A type that is neither "egg" nor "colorBox" still makes an entry, which one cost call
    // removes again below.
    legion().addRewardCar(6, "other", true);
    EXPECT_EQ(legion().rewardCar.at(5).egg, 2);
    EXPECT_EQ(legion().rewardCar.at(5).box, 1);
    EXPECT_TRUE(legion().rewardCar.count(6));
    legion().costRewardCar(5, "colorBox");
    EXPECT_EQ(legion().rewardCar.at(5).egg, 2);
    EXPECT_FALSE(legion().rewardCar.at(5).box);
    legion().costRewardCar(5, "egg");
    legion().costRewardCar(5, "egg");
    EXPECT_FALSE(legion().rewardCar.count(5));
    legion().costRewardCar(6, "egg");
    EXPECT_FALSE(legion().rewardCar.count(6));
    frame();
    // Four additions before one frame leave one event line.
    EXPECT_EQ(events.lines.size(), 1u);
}

TEST_F(ShopPrestigeTest, GuideFlagsOutsideTheDefaultsAreAddedRaisedAndReported) {
    EventLog events;
    events.listen({"legion_finishGuide_speedTab"});
    legion().setGuide("speedTab");
    EXPECT_TRUE(legion().guide.at("speedTab"));
    // The report is made inside setGuide(), while the event, whose name ends in the flag, waits
    // for the frame.
    EXPECT_EQ(analytics.calls, (Lines{"guide guide_finish_speedTab"}));
    frame();
    EXPECT_EQ(events.lines, (Lines{"legion_finishGuide_speedTab"}));
}

// The record keeps the key as given, but the texts go by g_setting().language. For "fr" that
// setting ends up as "zh", so the record says "fr" while the texts are Chinese.
TEST_F(ShopPrestigeTest, LanguageKeyIsStoredAsGivenAndTheTextsFollowTheSettings) {
    legion().setLanguageKey("en");
    EXPECT_EQ(legion().languageKey, "en");
    EXPECT_EQ(*Metadata::instance().text("goldLackTips"), "require more gold！");
    legion().setLanguageKey("fr");
    EXPECT_EQ(legion().languageKey, "fr");
    EXPECT_EQ(g_setting().language, "zh");
    EXPECT_EQ(*Metadata::instance().text("goldLackTips"), "金币不足");
}

}  // namespace
}  // namespace cm::test

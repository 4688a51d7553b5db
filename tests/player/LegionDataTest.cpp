// The game record: currencies with their events, parked cars, the track and gift
// boxes; prices, income, experience and levels.

#include "player/Data/LegionData.h"

#include <gtest/gtest.h>

#include "player/PlayerFixture.h"

namespace cm::test {
namespace {

// Each test starts with a loaded record and an event log that holds only what the test itself
// causes.
class LegionDataTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Creates the record and lets a frame deliver its start-up events before the log begins to
        // listen.
        legion();
        frame();
        events.listen({"legion_gold", "s_legion_gold", "s_legion_diamond", "legion_buyStopCar",
                       "legion_costCarDiscount", "legion_levelUp", "legion_updateExp",
                       "legioin_updateHighestCarID"});
    }
    // Events are delivered with a frame, so one is run first. The log is then emptied, and each
    // call returns only what came since the last. The explicit clear is needed because a
    // moved-from vector has no guaranteed content.
    std::vector<std::string> delivered() {
        frame();
        std::vector<std::string> out = std::move(events.lines);
        events.lines.clear();
        return out;
    }
    EventLog events;
};

using Lines = std::vector<std::string>;

TEST_F(LegionDataTest, NewRecordHasItsDefaults) {
    EXPECT_EQ(legion().gold, BigInt(200));
    EXPECT_TRUE(legion().diamond.isZero());
    EXPECT_EQ(legion().level, 1);
    EXPECT_EQ(legion().highestCarID, 1);
    EXPECT_EQ(legion().enterGameCount, 1);
    EXPECT_EQ(legion().languageKey, "zh");
    EXPECT_EQ(legion().guide.size(), 17u);
    EXPECT_EQ(LegionData::offlineInterval(), 15);
}

TEST_F(LegionDataTest, CurrencyChangesRaiseBothEventsAndNothingForZeroOrLess) {
    // Zero and negative amounts change nothing and raise no event; a negative gain is not treated
    // as a cost.
    legion().addGold(BigInt(0), "x");
    legion().addGold(BigInt(-5), "x");
    legion().costGold(BigInt(0), "x");
    EXPECT_TRUE(delivered().empty());
    legion().addGold(BigInt(50), "finishLap");
    legion().addDiamond(BigInt(3), "recharge");
    EXPECT_EQ(delivered(),
              (Lines{"legion_gold", "s_legion_gold:200,250,finishLap", "s_legion_diamond:0,3,recharge"}));
}

TEST_F(LegionDataTest, CostBeyondTheBalanceStopsAtZero) {
    legion().costGold(BigInt(500), "buyCar");
    EXPECT_TRUE(legion().gold.isZero());
    // The event carries the balances before and after, 200 and 0, not the 500 asked for.
    EXPECT_EQ(delivered(), (Lines{"legion_gold", "s_legion_gold:200,0,buyCar"}));
    EXPECT_FALSE(legion().hasGold(BigInt(1)));
}

TEST_F(LegionDataTest, SlotsHoldOneCarOrOneGiftBox) {
    EXPECT_TRUE(legion().addGiftBox(3, 1));
    EXPECT_EQ(legion().giftBoxs.at(1).type, "normal");
    EXPECT_FALSE(legion().addStopCar(1, 1));
    EXPECT_TRUE(legion().addStopCar(1, 2));
    EXPECT_FALSE(legion().addGiftBox(3, 2, "egg"));
    // Slot 3 is empty, and a car can go on the track only from a slot where it is parked.
    EXPECT_FALSE(legion().addRunCar(1, 3));

    EXPECT_TRUE(legion().addRunCar(1, 2, 4.5, 6));
    EXPECT_TRUE(legion().stopCars.at(2).isRunning);
    // Changing the parked kind keeps the running mark, and the car already on the track stays kind
    // 1.
    legion().updateStopCar(2, 2);
    EXPECT_TRUE(legion().stopCars.at(2).isRunning);
    EXPECT_EQ(legion().runCars.at(2).carID, 1);

    // Removing the parked car takes its copy off the track too, so costRunCar then finds nothing.
    // A position update for the missing car must not create one.
    legion().costStopCar(2);
    EXPECT_TRUE(legion().stopCars.empty());
    EXPECT_TRUE(legion().runCars.empty());
    EXPECT_FALSE(legion().costRunCar(2));
    legion().updateRunCarPos(2, 1, 1);
    EXPECT_TRUE(legion().runCars.empty());
}

struct PriceCase {
    const char* name;
    int purchases;
    double cardDiscount;
    bool videoDiscount;
    long long price;
    int carID = 1;
};

// Prices are whole numbers cut after each factor. Car 1 starts at 93.4585, cut to 93; one purchase
// gives 93 x 1.07 = 99.51, cut to 99, and a 0.02 card gives 93 x 0.98 = 91.14, cut to 91.
TEST_F(LegionDataTest, CarPricesTruncateEachFactor) {
    const PriceCase cases[] = {
        {"no purchase", 0, 0, false, 93},
        {"one purchase", 1, 0, false, 99},
        {"one card", 0, 0.02, false, 91},
        {"video discount", 0, 0, true, 83},
        {"card and video", 0, 0.02, true, 81},
        // priceRatio to the power n is one factor, cut to thousandths like every factor: car 2 is
        // 1617 * 2.239 and car 10 is 6370515 * 1.380 (docs/authored-data.md).
        {"car 2, five purchases", 5, 0, false, 3620, 2},
        {"car 10, two purchases", 2, 0, false, 8791310, 10},
    };
    for (const PriceCase& c : cases) {
        // The cases share one record, so purchases and discounts from the case before must go
        // first.
        legion().purchaseTimes.clear();
        legion().discountCards.clear();
        legion().discountCardList.clear();
        if (c.purchases > 0) {
            legion().purchaseTimes[c.carID] = c.purchases;
        }
        if (c.cardDiscount > 0) {
            legion().discountCards[1] = DiscountCardData{c.cardDiscount, 1};
        }
        if (c.videoDiscount) {
            legion().discountCardList.insert(c.carID);
        }
        EXPECT_EQ(legion().getCarPrice(c.carID), BigInt(c.price)) << c.name;
    }
    // Unknown cars cost zero, so a zero price does not mean a car can be had for nothing: buying
    // car 999 is refused in the next test.
    EXPECT_TRUE(legion().getCarPrice(0).isZero());
    EXPECT_TRUE(legion().getCarPrice(999).isZero());
    legion().discountCards.clear();
    legion().purchaseTimes[1] = 1;
    EXPECT_EQ(legion().getCarRecyclePrice(1), BigInt(79));
}

TEST_F(LegionDataTest, BuyingWithGoldCountsSpendsTheVideoDiscountAndReports) {
    legion().addCarDiscount(1);
    // Drops the events of granting the discount, so that the list below holds those of the
    // purchase alone.
    delivered();
    app.clearCalls();
    ASSERT_TRUE(legion().buyStopCar(1, 1));
    EXPECT_EQ(legion().gold, BigInt(200 - 83));
    EXPECT_EQ(legion().purchaseTimes.at(1), 1);
    EXPECT_TRUE(legion().discountCardList.empty());
    EXPECT_EQ(app.callsNamed("finishTask").size(), 1u);
    EXPECT_EQ(app.callsNamed("finishTask")[0].args[0].asText(), "buyPlane");
    // The order is part of the check: the discount is spent first, and the detailed gold event
    // comes last.
    EXPECT_EQ(delivered(), (Lines{"legion_costCarDiscount", "legion_gold", "legion_buyStopCar",
                                  "s_legion_gold:200,117,buyCar"}));

    OpResult taken = legion().buyStopCar(1, 1);
    EXPECT_FALSE(taken);
    // A taken slot is refused with an empty code, unlike a lack of gold, which has a code of its
    // own.
    EXPECT_EQ(taken.code, "");
    legion().gold = BigInt(10);
    EXPECT_EQ(legion().buyStopCar(1, 2).code, "GoldLack");
    EXPECT_FALSE(legion().buyStopCar(999, 2));
    // Only the one successful purchase counts; a refused one must not raise the next price.
    EXPECT_EQ(legion().purchaseTimes.at(1), 1);
}

TEST_F(LegionDataTest, BuyingWithDiamondsNeitherCountsNorSpendsTheVideoDiscount) {
    // With highest car 6, cars 3 and 4 have a diamond price and car 5 has none, so the purchase of
    // car 5 at the end fails.
    legion().highestCarID = 6;
    EXPECT_EQ(legion().getCarDiamondPrice(3), std::optional<BigInt>(BigInt(1)));
    EXPECT_EQ(legion().getCarDiamondPrice(4), std::optional<BigInt>(BigInt(2)));
    EXPECT_FALSE(legion().getCarDiamondPrice(5));
    EXPECT_EQ(legion().buyStopCarByDiamond(4, 1).code, "DiamondLack");
    legion().diamond = BigInt(5);
    legion().addCarDiscount(4);
    delivered();
    ASSERT_TRUE(legion().buyStopCarByDiamond(4, 1));
    EXPECT_EQ(legion().diamond, BigInt(3));
    EXPECT_TRUE(legion().purchaseTimes.empty());
    EXPECT_EQ(legion().discountCardList.count(4), 1u);
    EXPECT_EQ(delivered(), (Lines{"s_legion_diamond:5,3,buyCar"}));
    EXPECT_FALSE(legion().buyStopCarByDiamond(5, 2));
}

TEST_F(LegionDataTest, IncomeSumsTruncatedSharesAndFallsBackToTheTopTenParkedCars) {
    EXPECT_TRUE(legion().getPerSecondGold().isZero());
    EXPECT_TRUE(legion().getGoldByTouchPig().isZero());
    EXPECT_TRUE(legion().getRoullteGold().isZero());

    // Twelve cars are parked, two of kind 1 and ten of kind 2. The top ten are therefore all kind
    // 2, and the two weaker cars add nothing.
    for (int slot = 1; slot <= 12; ++slot) {
        legion().addStopCar(slot <= 2 ? 1 : 2, slot);
    }
    // Ten cars 2: 50 x 0.175 = 8 each.
    EXPECT_EQ(legion().getTopTenCarPerSecondGold(), BigInt(80));
    // Fixes the random roll, which is the factor 3 in the sum below.
    roll = 3;
    // 80 x 3 x 1.21 (level 1) = 290.4.
    EXPECT_EQ(legion().getGoldByTouchPig(), BigInt(290));

    legion().addRunCar(1, 1);
    // Once a car is on the track, income comes from there and no longer from the parked cars: 1 /
    // 5.85 is cut to 0.170, and 25 x 0.170 = 4.25 to 4.
    EXPECT_EQ(legion().getPerSecondGold(), BigInt(4));
    EXPECT_EQ(legion().getRoullteGold(2), BigInt(8));
    legion().addRunCar(1, 2);
    EXPECT_EQ(legion().getPerSecondGold(), BigInt(8));
}

TEST_F(LegionDataTest, PrestigeCarsEarnByLevelAndAlwaysRun) {
    // No addRunCar is needed: a prestige car earns as soon as it is owned.
    legion().addPrestigeCar(31);
    // 3200 x (1 / 4.8 = 0.208).
    EXPECT_EQ(legion().getPerSecondGold(), BigInt(665));
    legion().prestigeCars.at(31).level = 3;
    // 3200 x 1.21 = 3872, x 0.208.
    EXPECT_EQ(legion().getFinishLapGold(31), BigInt(3872));
    EXPECT_EQ(legion().getPerSecondGold(), BigInt(805));
}

TEST_F(LegionDataTest, LevelsNeedTheTableThenTheFormula) {
    // The needs from level 8 on fit (level + 2) squared, halved and rounded up: level 9 gives 121
    // / 2 = 60.5, so 61. Levels 6 and 7 do not fit it, as they come from the table.
    const std::pair<int, int> needs[] = {{1, 6},   {6, 29},   {7, 32},     {8, 50},    {9, 61},
                                         {10, 72}, {20, 242}, {100, 5202}, {101, 5305}};
    for (auto [level, need] : needs) {
        legion().level = level;
        EXPECT_EQ(legion().getLevelExp(), need) << level;
    }
}

TEST_F(LegionDataTest, ExperienceRaisesOneLevelAtMostAndDropsTheRest) {
    // Level 1 needs 6, so 5 is one short. The 1000 that follows would pay for many levels but buys
    // one, and the remainder is lost.
    legion().addExp(5);
    EXPECT_EQ(legion().level, 1);
    legion().addExp(1000);
    EXPECT_EQ(legion().level, 2);
    EXPECT_EQ(legion().exp, 0);
    EXPECT_EQ(legion().levelUpTime, 1);
    EXPECT_EQ(analytics.calls, (Lines{"stage 2 0 1"}));
    EXPECT_EQ(delivered(), (Lines{"legion_updateExp", "legion_levelUp"}));
}

TEST_F(LegionDataTest, HighestCarOnlyRises) {
    // Setting the value it already has counts as no rise and raises no event.
    legion().setHighestCarID(1);
    EXPECT_TRUE(delivered().empty());
    legion().setHighestCarID(4);
    EXPECT_EQ(legion().highestCarID, 4);
    EXPECT_EQ(legion().getRoullteCarID(), 3);
    EXPECT_EQ(delivered(), (Lines{"legioin_updateHighestCarID"}));
    // Written directly, since the setter only raises the value. The roulette car is one below the
    // highest, but not below car 1.
    legion().highestCarID = 0;
    EXPECT_EQ(legion().getRoullteCarID(), 1);
}

}  // namespace
}  // namespace cm::test

/*
 * Checks the car table in two ways: by exact values for the first ten cars, and by rules that tie
 * each later row to the one before it. The fixture tests share the table behind CarListMeta::get()
 * and follow its links into StreakMeta and PrestigeCarLevelMeta, so a dangling id in the car table
 * shows up here. The last test builds its own small tables through fromJson and depends on none of
 * that data.
 */
#include "player/Metadata/CarListMeta.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "MetaTestReader.h"
#include "player/Metadata/PrestigeCarLevelMeta.h"
#include "player/Metadata/StreakMeta.h"

namespace cm {
namespace {

using CarListMetaTest = test::RepositoryTables;

TEST_F(CarListMetaTest, FirstTenCarsCarryTheirGivenValues) {
    struct Case {
        int id, unlockLevel;
        double price, priceRatio, lapTime, lapGold;
        int exp;
    };
    const Case cases[] = {
        {1, 1, 93.4585, 1.07, 5.85, 25, 1},           {2, 6, 1617.948044, 1.175, 5.7, 50, 1},
        {3, 7, 4553.714769, 1.175, 5.55, 100, 1},     {4, 8, 12816.430216, 1.175, 5.4, 200, 1},
        {5, 9, 36071.842844, 1.175, 5.25, 400, 1},    {6, 10, 101524.201683, 1.175, 5.1, 800, 1},
        {7, 11, 285739.865638, 1.175, 4.95, 1600, 1}, {8, 12, 804214.851838, 1.175, 4.8, 3200, 1},
        {9, 13, 2263462.7005, 1.175, 4.65, 6400, 2},  {10, 14, 6370515.77055, 1.175, 4.5, 12800, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const CarListMeta::Row* row = CarListMeta::get().find(c.id);
        // The row is dereferenced below, so a missing car has to end the test here instead of only
        // being recorded.
        ASSERT_NE(row, nullptr);
        const std::string id = std::to_string(c.id);
        EXPECT_EQ(row->carID, c.id);
        EXPECT_EQ(row->name, "车" + id);
        EXPECT_EQ(row->textKey, "car" + id);
        EXPECT_EQ(row->stopImage, id + "A");
        EXPECT_EQ(row->runImage, id + "B");
        EXPECT_EQ(row->type, CarListMeta::kOnSale);
        EXPECT_EQ(row->stopCarScale, 0.4);
        EXPECT_EQ(row->runCarScale, 0.65);
        EXPECT_EQ(row->goldRatio, 1);
        EXPECT_EQ(row->streakID, 1);
        EXPECT_EQ(row->unlockLevel, c.unlockLevel);
        // Prices are compared exactly: the decimal text in the table and the literal here must
        // give the same double.
        EXPECT_EQ(row->price, c.price);
        EXPECT_EQ(row->priceRatio, c.priceRatio);
        EXPECT_EQ(row->lapTime, c.lapTime);
        EXPECT_EQ(row->lapGold, c.lapGold);
        EXPECT_EQ(row->exp, c.exp);
    }
}

TEST_F(CarListMetaTest, OrdinaryKindsKeepTheirPatternToTheLastCar) {
    const CarListMeta& cars = CarListMeta::get();
    // Starts at 2 because each row is compared with the one below it.
    for (int id = 2; id <= CarListMeta::kHighestOrdinaryCarID; ++id) {
        SCOPED_TRACE(id);
        const CarListMeta::Row& row = *cars.find(id);
        const CarListMeta::Row& below = *cars.find(id - 1);
        EXPECT_TRUE(row.type == CarListMeta::kOnSale || row.type == CarListMeta::kNeverOnSale);
        // The step of 0.15 has no exact binary form, hence the tolerance; doubling the lap gold is
        // exact and can be compared directly.
        EXPECT_NEAR(row.lapTime, below.lapTime - 0.15, 1e-9);
        EXPECT_EQ(row.lapGold, below.lapGold * 2);
        // Car 2 opens at level 6 and car 10 at 14. Car 1 opens at level 1, outside this rule.
        EXPECT_EQ(row.unlockLevel, id + 4);
        EXPECT_GE(row.exp, below.exp);
        // The constant price step begins at car 3: 4553.714769 / 1617.948044 is 2.8145, while car
        // 2 costs about 17 times car 1.
        if (id >= 3) {
            EXPECT_NEAR(row.price / below.price, 2.8145, 1e-9);
        }
        // Whole gold prices must stay exact in a double for the BigInt built from them.
        EXPECT_LT(row.price, 9007199254740992.0);
        EXPECT_NE(StreakMeta::get().find(row.streakID), nullptr);
    }
    // Falling by 0.15 per car from 5.85 leaves 1.5 at car 30; more cars or a larger step would
    // bring the lap time towards zero.
    EXPECT_GT(cars.find(30)->lapTime, 0);
}

TEST_F(CarListMetaTest, PrestigeCarsFollowTheOrdinaryKindsOneSkillEach) {
    const CarListMeta& cars = CarListMeta::get();
    std::vector<int> prestige;
    std::set<std::string> skills;
    for (const CarListMeta::Row& row : cars.rows()) {
        if (row.type != CarListMeta::kPrestige) {
            continue;
        }
        prestige.push_back(row.carID);
        ASSERT_TRUE(row.skillID);
        // insert reports false for a skill already in the set, so two prestige cars sharing a
        // skill fail here.
        EXPECT_TRUE(skills.insert(*row.skillID).second) << *row.skillID;
        EXPECT_EQ(PrestigeCarLevelMeta::get().levelCount(*row.skillID), 20);
        EXPECT_GT(row.price, 0);
        EXPECT_GT(row.goldRatio, 1);
        EXPECT_NE(StreakMeta::get().find(row.streakID), nullptr);
    }
    // Guards the two index reads below, which also fix the order of the prestige rows in the
    // table.
    ASSERT_GE(prestige.size(), 2u);
    EXPECT_EQ(prestige[0], 31);
    EXPECT_EQ(prestige[1], 32);
    EXPECT_EQ(skills.size(), 5u);
    // The prestige tutorial opens cars 31 and 32 at levels 10 and 20.
    EXPECT_EQ(cars.find(31)->unlockLevel, 10);
    EXPECT_EQ(cars.find(32)->unlockLevel, 20);
}

TEST_F(CarListMetaTest, PhantomCopiesRunAsARowThatIsNeitherParkedNorPrestige) {
    const CarListMeta& cars = CarListMeta::get();
    const CarListMeta::Row* phantom = cars.find(cars.phantomCarID());
    ASSERT_NE(phantom, nullptr);
    EXPECT_EQ(phantom->skillID, "Phantom");
    ASSERT_TRUE(phantom->phantomID);
    // The phantom car only names its copy: phantomID leads to a second row, and that row supplies
    // the lap time and image checked below.
    const CarListMeta::Row* copy = cars.find(*phantom->phantomID);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->type, CarListMeta::kOnSale);
    EXPECT_NE(copy->type, CarListMeta::kPrestige);
    EXPECT_NE(copy->type, CarListMeta::kNeverOnSale);
    EXPECT_GT(copy->lapTime, 0);
    EXPECT_FALSE(copy->runImage.empty());
}

TEST(CarListMeta, ReadersDefaultsApplyToAbsentColumns) {
    // The first row has no carID and is still found as car 1. No row has the Phantom skill, so the
    // phantom id falls back to its default.
    const CarListMeta cars = CarListMeta::fromJson(nlohmann::json::parse(R"([{"type": 1}, {"carID": 2}])"));
    EXPECT_EQ(cars.find(1)->runCarScale, 0.6);
    EXPECT_FALSE(cars.find(1)->skillID);
    EXPECT_EQ(cars.phantomCarID(), CarListMeta::kDefaultPhantomCarID);
    // A table whose only row calls itself car 5 is refused with an exception instead of being
    // loaded with a gap.
    EXPECT_THROW(CarListMeta::fromJson(nlohmann::json::parse(R"([{"carID": 5}])")), std::runtime_error);
}

}  // namespace
}  // namespace cm

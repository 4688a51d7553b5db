/*
 * Checks that the ad table has entries for speedBuff and freeDiamond, while looking up a listed
 * name without a value gives null and not an empty entry.
 */
#include "player/Metadata/AdsMeta.h"

#include <gtest/gtest.h>

#include "MetaTestReader.h"

namespace cm {
namespace {

using AdsMetaTest = test::RepositoryTables;

TEST_F(AdsMetaTest, TwoEntriesAndNamesWithoutAValueHaveNone) {
    const AdsMeta& ads = AdsMeta::get();
    ASSERT_NE(ads.find("speedBuff"), nullptr);
    EXPECT_EQ(ads.find("speedBuff")->duration, 150);
    EXPECT_EQ(ads.find("speedBuff")->pointID, "speedBuff");
    EXPECT_EQ(ads.find("freeDiamond")->pointID, "freeDiamond");
    // An entry may lack a duration, so finding one is not enough to read it.
    EXPECT_FALSE(ads.find("freeDiamond")->duration);
    for (const char* name :
         {"openShop", "freeCar", "carDiscount", "carLevelUp", "offlineReward", "levelUpReward", "levelUp"}) {
        EXPECT_EQ(ads.find(name), nullptr) << name;
    }
}

}  // namespace
}  // namespace cm

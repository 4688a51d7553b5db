// The grid of a VIP player: two VIP slots below the ordinary ones, the plus slot under them.

#include <gtest/gtest.h>

#include "support/GameFixture.h"

namespace cm {
namespace {

using VipGridPictureTest = test::GameGlFixture;

TEST_F(VipGridPictureTest, AVipPlayerAtLevelFiveShowsTheVipSlots) {
    save.legion =
        R"({"level": 5, "gold": "1000", "highestCarID": 2, "guide": {"newbieGuide": true}, "isVip": true,
        "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    runFor(1);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("vipGrid.png"), 8, 0.01));
}

}  // namespace
}  // namespace cm

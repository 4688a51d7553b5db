// The offline earnings dialog as drawn once its amount has rolled, against its reference picture.

#include <gtest/gtest.h>

#include "engine/SceneManager.h"
#include "game/GameScene.h"
#include "screen/Dialog.h"
#include "support/GameFixture.h"

namespace cm {
namespace {

using OfferPicturesTest = test::GameGlFixture;

TEST_F(OfferPicturesTest, OfflineRewardAfterItsRoll) {
    save.legion = R"({"level": 5, "gold": "1000", "highestCarID": 2, "guide": {"newbieGuide": true},
        "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    DialogInfo info;
    info.offlineReward = BigInt{12345LL};
    dynamic_cast<GameScene&>(*g_scene()).openDialog("OfflineReward", info);
    runFor(3);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("offlineReward.png"), 8, 0.01));
}

}  // namespace
}  // namespace cm

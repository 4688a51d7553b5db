// The offline earnings dialog once its amount has rolled and the prize wheel in the middle of a spin,
// against their reference pictures.

#include <gtest/gtest.h>

#include "core/EventDispatcher.h"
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
    // An amount above 1,000 makes the label end on a letter-unit text with decimals, the longer of
    // its two forms.
    info.offlineReward = BigInt{12345LL};
    dynamic_cast<GameScene&>(*g_scene()).openDialog("OfflineReward", info);
    // The roll has ended after 2.2 s in the offline reward tests, so 3 s pictures the final amount
    // and not a passing one.
    runFor(3);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("offlineReward.png"), 8, 0.01));
}

TEST_F(OfferPicturesTest, TheWheelMidSpin) {
    save.legion = R"({"level": 5, "gold": "1000", "highestCarID": 4, "guide": {"newbieGuide": true},
        "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    dynamic_cast<GameScene&>(*g_scene()).openDialog("Roullte");
    runFor(0.5);
    // The event starts the spin directly, with no button tap or video. The picture belongs to the
    // moment 1.5 s later, so changing that run shows the wheel at another point of its spin.
    EventDispatcher::instance().addEvent("ad_roullte");
    runFor(1.5);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("roullteSpin.png"), 8, 0.01));
}

}  // namespace
}  // namespace cm

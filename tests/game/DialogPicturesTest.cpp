// The level-up dialog as drawn once its close controls show, against its reference picture.

#include <gtest/gtest.h>

#include "engine/SceneManager.h"
#include "game/GameScene.h"
#include "player/Metadata/StageAttrMeta.h"
#include "screen/Dialog.h"
#include "support/GameFixture.h"

namespace cm {
namespace {

using DialogPicturesTest = test::GameGlFixture;

TEST_F(DialogPicturesTest, LevelUpToLevelFiveWithItsControlsShown) {
    // Set before startGame(), so that the game starts from this record.
    save.legion = R"({"level": 5, "gold": "1000", "highestCarID": 2, "guide": {"newbieGuide": true},
        "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    DialogInfo info;
    // The limit is taken from the table row of level 5, the level in the record. The row must
    // exist, as the result of find() is used unchecked.
    info.carLimit = StageAttrMeta::get().find(5)->limitCount;
    dynamic_cast<GameScene&>(*g_scene()).openDialog("LevelUp", info);
    // Long enough for the controls to have appeared; an earlier shot would lack them.
    runFor(7);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("levelUp.png"), 8, 0.01));
}

}  // namespace
}  // namespace cm

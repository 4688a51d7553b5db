// The car-unlocked and reward-car dialogs on the main screen: the car and captions they show, their
// buttons, the tutorial step on the confirm button and the shine across the won car.

#include <gtest/gtest.h>

#include "Dialogs/RewardCar.h"
#include "Dialogs/UnlockCar.h"
#include "core/EventDispatcher.h"
#include "game/GuideManager.h"
#include "game/LayoutContract.h"
#include "game/MainScreenDialogs.h"
#include "player/Metadata/CarListMeta.h"

namespace cm {
namespace {

using CarDialogsTest = test::MainScreenDialogs;

std::string parkedPicture(int carID) {
    return "GameScene/Car/" + CarListMeta::get().find(carID)->stopImage + ".png";
}

TEST_F(CarDialogsTest, UnlockCarShowsTheCarAndCaptionsAndConfirmOnlyClosesIt) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    DialogInfo info;
    info.carID = 2;
    Ref<Dialog> dialog = open("UnlockCar", info);
    ASSERT_TRUE(dialog);
    const Node& root = *dialog->m_csNode;
    EXPECT_TRUE(shows(*root.child("icon"), parkedPicture(2)));
    EXPECT_TRUE(shows(*root.child("title"), captionImage("UNLOCK", legion().languageKey)));
    EXPECT_TRUE(
        shows(*root.child("confirmBtn")->child("text"), captionImage("Confirm", legion().languageKey)));

    // A touch on the mask does nothing; the confirm button closes the dialog.
    tap(20, 20);
    frame();
    EXPECT_TRUE(isOpen("UnlockCar"));
    tapOn(*root.child("confirmBtn")->child("bg"));
    frame();
    EXPECT_FALSE(isOpen("UnlockCar"));
    EXPECT_FALSE(legion().guide["unlockCar"]);
    EXPECT_FALSE(GuideManager::instance().hasFinger());
}

TEST_F(CarDialogsTest, DuringTheTutorialTheFingerSitsOnConfirmWithoutAMaskAndConfirmSetsTheFlag) {
    ASSERT_TRUE(startWith(R"({"level": 1, "highestCarID": 2, "stopCars": [{"carID": 2, "parkingID": 1}]})"));
    GuideManager::instance().createMaskLayer();
    DialogInfo info;
    info.carID = 2;
    Ref<Dialog> dialog = open("UnlockCar", info);
    ASSERT_TRUE(dialog);
    GuideManager& guide = GuideManager::instance();
    ASSERT_TRUE(guide.hasFinger());
    EXPECT_EQ(guide.m_finger->getParent(), dialog->m_csNode->child("confirmBtn"));
    EXPECT_FALSE(guide.hasMask());
    EXPECT_EQ(scene().m_showingGuideId, UnlockCar::kGuideID);

    tapOn(*dialog->m_csNode->child("confirmBtn")->child("bg"));
    frame();
    EXPECT_FALSE(isOpen("UnlockCar"));
    EXPECT_TRUE(legion().guide["unlockCar"]);
}

TEST_F(CarDialogsTest, RewardCarShowsTheWonCarShinesAcrossItEverySecondAndItsCloseClosesIt) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    DialogInfo info;
    info.newCarID = 10;
    Ref<Dialog> dialog = open("RewardCar", info);
    ASSERT_TRUE(dialog);
    Ref<Node> icon = dialog->m_csNode->child("icon");
    EXPECT_TRUE(shows(*icon, parkedPicture(10)));

    // The first shine starts at 1 s and is gone after its 0.5 s sweep.
    runFor(0.8);
    EXPECT_EQ(icon->getChildrenCount(), 1);
    runFor(0.5);
    EXPECT_EQ(icon->getChildrenCount(), 0);

    tap(20, 20);
    frame();
    EXPECT_TRUE(isOpen("RewardCar"));
    tapOn(*dialog->m_csNode->child("close"));
    frame();
    EXPECT_FALSE(isOpen("RewardCar"));
}

// The main screen's openings: the won car of the one-key offer, and the desktop keys "5" and "A".
TEST_F(CarDialogsTest, TheMainScreenOpensTheDialogsWithTheirCars) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    EventDispatcher::instance().addEvent("ad_oneKeyBuyCar", {Value(7.0)});
    runFor(0.3);
    auto won = std::dynamic_pointer_cast<RewardCar>(scene().getDialog("RewardCar"));
    ASSERT_TRUE(won);
    EXPECT_EQ(won->m_carID, 7);
    scene().closeDialog("RewardCar");
    runFor(0.3);

    pressKey("5");
    runFor(0.3);
    auto unlocked = std::dynamic_pointer_cast<UnlockCar>(scene().getDialog("UnlockCar"));
    ASSERT_TRUE(unlocked);
    EXPECT_EQ(unlocked->m_carID, 2);
    pressKey("A");
    runFor(0.3);
    won = std::dynamic_pointer_cast<RewardCar>(scene().getDialog("RewardCar"));
    ASSERT_TRUE(won);
    EXPECT_EQ(won->m_carID, 10);
}

}  // namespace
}  // namespace cm

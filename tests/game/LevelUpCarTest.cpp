// The car upgrade offer: the car it offers for each tapped car, refusing it (the tapped car is bought,
// the long cool-down), the finished video (the better car in a box, the short cool-down, no purchase),
// the network notice in place of the video, and the prestige variant's single picture.

#include <gtest/gtest.h>

#include "Dialogs/DialogPieces.h"
#include "Dialogs/LevelUpCar.h"
#include "core/BridgeNames.h"
#include "engine/FrameSprite.h"
#include "game/LayoutContract.h"
#include "game/MainScreenDialogs.h"

namespace cm {
namespace {

// A played record with gold for several cars.
constexpr const char* kRichRecord = R"({"level": 3, "gold": "100000", "diamond": "5", "highestCarID": 2,
    "guide": {"newbieGuide": true}, "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})";

// The accessors look the dialog up by name on each call, so offer() gives null once it has closed.
// openOffer and thunders dereference that result and need the dialog to be open.
struct LevelUpCarTest : test::MainScreenDialogs {
    LevelUpCar* offer() { return dynamic_cast<LevelUpCar*>(scene().getDialog("LevelUpCar").get()); }
    LevelUpCar& openOffer(int carID) {
        DialogInfo info;
        info.carID = carID;
        open("LevelUpCar", info);
        return *offer();
    }
    // The lightning is recognised by its type alone: direct children that are FrameSprites are
    // counted, so another frame animation placed there would count too.
    int thunders() {
        int count = 0;
        for (const Ref<Node>& node : offer()->m_csNode->getChildren()) {
            count += std::dynamic_pointer_cast<FrameSprite>(node) != nullptr;
        }
        return count;
    }
    // A car without an entry and an entry without a box count both read as 0; find keeps the
    // lookup from adding an entry of its own.
    int boxedCars(int carID) {
        auto it = legion().rewardCar.find(carID);
        return it == legion().rewardCar.end() ? 0 : it->second.box.value_or(0);
    }
};

TEST_F(LevelUpCarTest, TheOfferedCarFollowsTheTappedOneAndNeverPassesThirty) {
    ASSERT_TRUE(startWith(kRichRecord));
    struct Case {
        int carID;
        int low;
        int high;
    };
    // The possible rise shrinks as the cars get higher: from 5 it is 3 or 4, from 6 and 10 it is 2
    // or 3, from 11 exactly 2, and 29 can rise by only 1 to reach 30.
    for (const Case& c :
         {Case{5, 8, 9}, Case{6, 8, 9}, Case{10, 12, 13}, Case{11, 13, 13}, Case{29, 30, 30}}) {
        // Where low and high differ the offer may vary between openings, so each case is opened
        // six times and held to its range.
        for (int round = 0; round < 6; ++round) {
            LevelUpCar& dialog = openOffer(c.carID);
            EXPECT_GE(dialog.m_newCarID, c.low) << c.carID;
            EXPECT_LE(dialog.m_newCarID, c.high) << c.carID;
            // The stated rise must match the car really offered, also at the limit: 30 offered for
            // 29 is a rise of 1.
            EXPECT_EQ(dialog.m_newCarID - c.carID, dialog.m_upLevel) << c.carID;
            EXPECT_TRUE(shows(*dialog.m_csNode->child("newCarIcon"), carImage(dialog.m_newCarID)));
            EXPECT_TRUE(shows(*dialog.m_csNode->child("oldCarIcon"), carImage(c.carID)));
            EXPECT_EQ(thunders(), 1);
            scene().closeDialog("LevelUpCar");
            // Gives the close time to finish before the same dialog name is opened again.
            runFor(0.3);
        }
    }
}

TEST_F(LevelUpCarTest, RefusingBuysTheTappedCarWithTheLongCoolDown) {
    ASSERT_TRUE(startWith(kRichRecord));
    // The desktop's test key offers the upgrade of car 2.
    pressKey("3");
    runFor(0.3);
    ASSERT_TRUE(offer());
    LevelUpCar& dialog = *offer();
    EXPECT_EQ(dialog.m_oldCarID, 2);
    EXPECT_TRUE(shows(*dialog.m_csNode->child("title"), captionImage("LUCKY", legion().languageKey)));
    const BigInt gold = legion().gold;
    const size_t cars = scene().m_stopCars.size();
    tapOn(*dialog.m_csNode->child("close"));
    runFor(0.5);
    EXPECT_FALSE(isOpen("LevelUpCar"));
    EXPECT_EQ(scene().m_stopCars.size(), cars + 1);
    EXPECT_LT(legion().gold, gold);
    // The cool-down starts at 240 and has run for part of the half second, so it is checked as a
    // range.
    EXPECT_GT(scene().m_adsCD["carLevelUp"], 239);
    EXPECT_LE(scene().m_adsCD["carLevelUp"], 240);
}

TEST_F(LevelUpCarTest, AFinishedVideoGivesTheBetterCarInABoxWithTheShortCoolDownAndBuysNothing) {
    ASSERT_TRUE(startWith(kRichRecord));
    LevelUpCar& dialog = openOffer(2);
    // Copied out now, because the dialog is closed by the time the box is checked.
    const int newCarID = dialog.m_newCarID;
    const int bought = legion().purchaseTimes[2];
    const size_t cars = scene().m_stopCars.size();
    tapOn(*dialog.m_csNode->child("button")->child("bg"));
    runFor(0.3);
    EXPECT_EQ(app.callsNamed("showVideo").size(), 1u);
    EXPECT_FALSE(isOpen("LevelUpCar"));
    EXPECT_EQ(boxedCars(newCarID), 1);
    // Charged and counted as the tapped car, but not parked.
    EXPECT_EQ(legion().purchaseTimes[2], bought + 1);
    EXPECT_EQ(scene().m_stopCars.size(), cars);
    EXPECT_GT(scene().m_adsCD["carLevelUp"], 119);
    EXPECT_LE(scene().m_adsCD["carLevelUp"], 120);
}

TEST_F(LevelUpCarTest, WithoutNetworkTheNoticeOpensAndTheOfferStays) {
    ASSERT_TRUE(startWith(kRichRecord));
    LevelUpCar& dialog = openOffer(2);
    // The network goes only after the offer is open, so it is the tap on the video button that has
    // to notice.
    scene().m_isNetworkOk = false;
    tapOn(*dialog.m_csNode->child("button")->child("bg"));
    runFor(0.5);
    EXPECT_TRUE(app.callsNamed("showVideo").empty());
    EXPECT_TRUE(isOpen("ConnectNetworkTips"));
    EXPECT_TRUE(isOpen("LevelUpCar"));
    // The long cool-down is in force although the offer was neither closed nor watched to the end.
    EXPECT_GT(scene().m_adsCD["carLevelUp"], 239);
}

TEST_F(LevelUpCarTest, ThePrestigeVariantShowsOnePictureWithoutArrowOrLightning) {
    ASSERT_TRUE(startWith(kRichRecord));
    // Car 31 lies past the limit of thirty that holds for the ordinary offer; here the rise is 2
    // or 3 with nothing cutting it short.
    LevelUpCar& dialog = openOffer(31);
    EXPECT_TRUE(dialog.m_isPrestigeCar);
    EXPECT_GE(dialog.m_upLevel, 2);
    EXPECT_LE(dialog.m_upLevel, 3);
    EXPECT_FALSE(dialog.m_csNode->child("newCarIcon")->isVisible());
    EXPECT_FALSE(dialog.m_csNode->child("arrow")->isVisible());
    EXPECT_EQ(dialog.m_csNode->child("oldCarIcon")->getPositionX(), 0);
    EXPECT_EQ(thunders(), 0);
}

}  // namespace
}  // namespace cm

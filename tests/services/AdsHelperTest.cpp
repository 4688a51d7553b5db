// Ad points and their rewards, paid through the adapter from the phone's close report.

#include <gtest/gtest.h>

#include "core/Setting.h"
#include "services/AdsFixture.h"
#include "support/GameFixture.h"

namespace cm::test {
namespace {

using Lines = std::vector<std::string>;

// Leaves upLevel unset unless given, for the points that need only a car id.
AdsVideoArg car(int carID, std::optional<int> upLevel = {}) {
    AdsVideoArg arg;
    arg.carID = carID;
    arg.upLevel = upLevel;
    return arg;
}

// Main screen calls are made while watch() delivers the close report, whereas events are queued
// until frame(). Each case checks both moments, so a reward moved from one to the other fails
// here.
TEST_F(AdsTest, EachPointPaysItsRewardOnTheNextFrameOrAtOnce) {
    struct Case {
        std::string point;
        AdsVideoArg arg;
        Lines sceneCalls;
        Lines events;
    };
    const Case cases[] = {
        {"offlineReward_doubleCollect", {}, {}, {"ad_offlineReward"}},
        {"carLevelUp",
         car(3, 1),
         {"levelUpCarByAd 3 1 0", "resetAdsCD carLevelUp 120", "closeDialog LevelUpCar"},
         {}},
        {"luckyStarPig", {}, {"setLuckyStarIntervalTime 80"}, {"ad_luckyStarPig"}},
        {"luckyStarSlot", {}, {"setLuckyStarIntervalTime 80"}, {"ad_luckyStarSlot"}},
        {"luckyStarBox", {}, {"setLuckyStarIntervalTime 80", "rewardGoldEgg"}, {"ad_luckyStarGoldEgg"}},
        {"roullte", {}, {}, {"ad_roullte"}},
        // Without a remote force_show the car comes in a box and no event is queued.
        {"oneKeyBuyCar", car(5, 2), {"levelUpCarByAd 5 2 0"}, {}},
        {"createParking", {}, {}, {"ad_createParking"}},
        {"common", {}, {}, {}},
        {"openShop", {}, {}, {}},
    };
    // ad_oneKeyBuyCar is listened to although no case expects it, so that its absence is really
    // tested.
    events.listen({"ad_offlineReward", "ad_luckyStarPig", "ad_luckyStarSlot", "ad_luckyStarGoldEgg",
                   "ad_roullte", "ad_oneKeyBuyCar", "ad_createParking"});
    for (const Case& c : cases) {
        scene.calls.clear();
        events.lines.clear();
        watch(c.point, c.arg);
        EXPECT_EQ(scene.calls, c.sceneCalls) << c.point;
        EXPECT_TRUE(events.lines.empty()) << c.point << ": the events wait for the next update";
        frame();
        EXPECT_EQ(events.lines, c.events) << c.point;
    }
    // "common" and "openShop" pay nothing, and that must not be logged as an error either.
    EXPECT_TRUE(errors.empty());
}

TEST_F(AdsTest, RecordRewardsChangeThePlayersRecord) {
    const double speedBefore = legion().speedBuff.duration;
    watch("speedBuff");
    watch("speedBuff");
    EXPECT_DOUBLE_EQ(legion().speedBuff.duration, speedBefore + 300) << "150 s per video by default";
    watch("freeCar", car(7));
    EXPECT_EQ(legion().rewardCar[7].box, 1);
    // Paying uses up the remembered car, so a later video cannot grant it again.
    EXPECT_FALSE(ads().m_freeCarID);
    watch("carDiscount", car(4));
    EXPECT_EQ(legion().discountCardList.count(4), 1u);
    const int goldVideos = legion().goldBuff.showVideoTime;
    watch("goldBuff");
    EXPECT_EQ(legion().goldBuff.showVideoTime, goldVideos + 1);
    Lines tasks;
    for (const RecordedCall& call : app.callsNamed("finishTask")) {
        tasks.push_back(call.args.at(0).asText());
    }
    // Only the speed and gold videos report a finished task, one for each video. The free car and
    // the discount do not.
    EXPECT_EQ(tasks, (Lines{"speedBuff", "speedBuff", "goldBuff"}));
}

// With force_show set, the last argument to the main screen turns from 0 to 1, meaning no box, and
// the event carries the resulting car, 5 + 2 = 7.
TEST_F(AdsTest, OneKeyCarWithForceShowArrivesWithoutABoxAndTellsTheMainScreenTheNewKind) {
    g_setting().sdkConfig->get(Key("oneKeyBuyCar")).asTable()->set("force_show", 1);
    Lines carried;
    EventDispatcher::instance().addListener(events, "ad_oneKeyBuyCar", [&carried](const EventArgs& args) {
        carried.push_back(args[0].toDisplayString());
    });
    watch("oneKeyBuyCar", car(5, 2));
    frame();
    EXPECT_EQ(carried, (Lines{"7"})) << "the car id raised by upLevel, its one argument";
    EXPECT_EQ(scene.calls, (Lines{"levelUpCarByAd 5 2 1"}));
}

// A skipped or failed video pays nothing and leaves car 3 remembered. The next showVideo()
// replaces it with car 9, and only the paid reward clears it.
TEST_F(AdsTest, OnlyAFinishedVideoPaysAndTheRememberedCarWaitsForTheNextVideo) {
    watch("carLevelUp", car(3, 1), "Skip");
    watch("carLevelUp", car(3, 1), "Fail");
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_EQ(ads().m_levelUpCarID, 3);
    watch("carLevelUp", car(9, 2));
    EXPECT_EQ(scene.calls.at(0), "levelUpCarByAd 9 2 0");
    EXPECT_FALSE(ads().m_levelUpCarID);
}

// One point is remembered at a time, so the second showVideo() replaces the first. The two close
// reports together leave one ad_createParking event and nothing for roullte.
TEST_F(AdsTest, TwoVideosBeforeOneClosePayTheSecondPointOnly) {
    events.listen({"ad_roullte", "ad_createParking"});
    ads().showVideo("roullte");
    ads().showVideo("createParking");
    app.sendCallback(3004, "placement", "Finish", "1008");
    app.sendCallback(3004, "placement", "Finish", "1008");
    frame();
    EXPECT_EQ(events.lines, (Lines{"ad_createParking"}));
}

// Without a main screen the reward stops before it changes anything: the remembered cars stay, the
// gold is the same and no event is queued.
TEST_F(AdsTest, WithoutTheMainScreenARewardIsALoggedErrorThatChangesNothing) {
    // Makes the fixture's scene source return null.
    sceneRunning = false;
    const BigInt gold = legion().gold;
    watch("carLevelUp", car(3, 1));
    watch("luckyStarBox");
    watch("oneKeyBuyCar", car(5, 2));
    EXPECT_EQ(errorsContaining("needs the main screen"), 3);
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_EQ(ads().m_levelUpCarID, 3);
    EXPECT_EQ(ads().m_oneKeyCarID, 5);
    EXPECT_EQ(legion().gold, gold);
    // Events are delivered in frame(), so listening from here still catches one queued by the
    // videos above.
    events.listen({"ad_luckyStarGoldEgg"});
    frame();
    EXPECT_TRUE(events.lines.empty());
    // Back on the main screen the next video pays.
    sceneRunning = true;
    watch("carLevelUp", car(3, 1));
    EXPECT_EQ(scene.calls.at(0), "levelUpCarByAd 3 1 0");
}

// The exception is caught and logged, and must not reach the code that delivered the close report.
// The remembered car is cleared only after a successful payout, so it is still 3 here.
TEST_F(AdsTest, AThrowingRewardIsLoggedAndTheNextRewardStillPays) {
    scene.throwOnLevelUp = true;
    watch("carLevelUp", car(3, 1));
    EXPECT_EQ(errorsContaining("levelUpCarByAd failed"), 1);
    EXPECT_EQ(ads().m_levelUpCarID, 3) << "the car waits for the next video";
    scene.throwOnLevelUp = false;
    const double speedBefore = legion().speedBuff.duration;
    watch("speedBuff");
    EXPECT_DOUBLE_EQ(legion().speedBuff.duration, speedBefore + 150);
    // The record can still be saved after the failed reward.
    player().save();
    EXPECT_TRUE(saved("LegionData").isTable());
}

// The player can spend gold while the video runs, so the price may no longer be covered at payout.
// The car is granted all the same: 3 raised by 1 puts one box under car 4.
TEST_F(AdsTest, AnUpgradeVideoPaidAfterTheGoldWasSpentStillGrantsTheCar) {
    // The main screen's payout charges the price at most down to zero.
    scene.onLevelUp = [this](int carID, int upLevel) {
        legion().costGold(legion().getCarPrice(carID));
        legion().addRewardCar(carID + upLevel, "colorBox");
    };
    // Not done through watch(), because the gold has to be spent between the showing and the close
    // report.
    ads().showVideo("carLevelUp", car(3, 1));
    legion().costGold(legion().gold);
    app.phoneAnswers().closeState = "Finish";
    app.sendPending();
    EXPECT_EQ(legion().gold, BigInt());
    EXPECT_EQ(legion().rewardCar[4].box, 1);
}

// No answers are delivered here, so the 150 seconds must have been added before showVideo()
// returns.
TEST_F(AdsTest, TheDesktopPaysInsideTheCall) {
    usePlatform(Platform::Desktop);
    const double speedBefore = legion().speedBuff.duration;
    ads().showVideo("speedBuff");
    EXPECT_DOUBLE_EQ(legion().speedBuff.duration, speedBefore + 150);
}

// The started game on a scene that is not the main screen: the reward finds no main screen through
// g_gameScene and pays nothing.
class AdsInGameTest : public GameFixture {};

// Runs through the started game instead of the fake main screen. firstScene is set before
// startGame(), and the error must be in the log as soon as showVideo() returns.
TEST_F(AdsInGameTest, ARewardOnAnotherSceneIsALoggedError) {
    firstScene = "TestScene";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachScene("TestScene"));
    AdsHelper::start().showVideo("luckyStarBox");
    EXPECT_TRUE(loggedErrorContaining("ad reward luckyStarBox needs the main screen"));
}

}  // namespace
}  // namespace cm::test

// The offline earnings: offered on entry from a record saved a while ago, paid once whichever way the
// dialog closes, doubled by a finished video, and the native dialog ad after a plain collect.

#include <gtest/gtest.h>

#include "Dialogs/OfflineReward.h"
#include "game/MainScreenDialogs.h"
#include "host/FrameFontLabel.h"
#include "player/Data/LegionData.h"
#include "services/SdkHelper.h"

namespace cm {
namespace {

struct OfflineRewardTest : test::MainScreenDialogs {
    // Saved ages are counted back from this value, so it has to equal the game time the fixture's
    // clock gives; otherwise the offered seconds would differ from those asked for.
    static constexpr long long kGameTime = 1767758400;

    // The offline interval is reset through a static function, outside any one fixture object, so
    // it is cleared here to keep one test's interval from reaching the next.
    void SetUp() override {
        MainScreenDialogs::SetUp();
        LegionData::resetOfflineInterval();
    }
    // A record saved `seconds` before the game time of the clock.
    static std::string savedAgo(long long seconds) {
        // For 600 seconds this gives 1767757800, written as both the creation time and the last
        // save time.
        const std::string time = std::to_string(kGameTime - seconds);
        return R"({"createTime": )" + time + R"(, "time": )" + time + "}";
    }
    // Call this only while the dialog is open: getDialog gives null for a closed one, and the
    // result is dereferenced at once.
    OfflineReward& dialog() { return dynamic_cast<OfflineReward&>(*scene().getDialog("OfflineReward")); }
    Ref<Node> button(const char* name) { return dialog().m_csNode->child(name); }
    // Sets the amount by hand, so the tests using it need neither an old save nor a running car.
    Ref<Dialog> openWith(long long gold) {
        DialogInfo info;
        info.offlineReward = BigInt{gold};
        return open("OfflineReward", info);
    }
};

TEST_F(OfflineRewardTest, ASaveTenMinutesOldWithARunningCarOffersItsEarningsAndCollectPaysThem) {
    // The save has to be in place before startWith, which starts the game and enters the main
    // screen where the offer is made.
    save.sole = savedAgo(600);
    ASSERT_TRUE(startWith(R"({"level": 3, "gold": "1000", "highestCarID": 2, "guide": {"newbieGuide": true},
        "runCars": [{"carID": 2, "parkingID": 1, "x": 492, "y": 512}]})"));
    runFor(0.3);
    ASSERT_TRUE(isOpen("OfflineReward"));
    EXPECT_EQ(SdkHelper::instance().m_events.count("offlineReward_activate"), 1u);
    const BigInt reward = dialog().m_offlineReward;
    const double ratio = 1 + scene().getTotalGoldRewardRatio();
    // The offer is the income per second times 600 s, raised by the bonus ratio: a bonus of 0.5
    // would pay 900 s worth of income.
    EXPECT_EQ(reward, legion().getPerSecondGold() * BigInt{600LL} * ratio);
    EXPECT_FALSE(reward.isZero());
    const BigInt before = legion().gold;
    tapOn(*button("collectBtn")->child("bg"));
    frame();
    EXPECT_FALSE(isOpen("OfflineReward"));
    EXPECT_EQ(legion().gold, before + reward);
    EXPECT_TRUE(legion().activeClickAdButton);
    EXPECT_EQ(app.callsNamed("showDialogAd").size(), 1u);
    // One offer per return from the background.
    runFor(2);
    EXPECT_FALSE(isOpen("OfflineReward"));
}

TEST_F(OfflineRewardTest, NoOfferDuringTheTutorial) {
    // The save is just as old and a car is running, but the record carries no newbieGuide flag, so
    // the tutorial holds the offer back.
    save.sole = savedAgo(600);
    ASSERT_TRUE(startWith(R"({"level": 1, "runCars": [{"carID": 1, "parkingID": 1, "x": 492, "y": 512}]})"));
    runFor(1.5);
    EXPECT_FALSE(isOpen("OfflineReward"));
}

TEST_F(OfflineRewardTest, TheCloseButtonPaysThePlainAmountOnceEvenWhenTheVideoPaysWhileItCloses) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    openWith(5000);
    // The record has parked cars and no running ones, so the change in gold measured from here
    // comes from the dialog.
    const BigInt before = legion().gold;
    tapOn(*button("close"));
    frame();
    // A reward arriving during the closing pays nothing more.
    EventDispatcher::instance().addEvent("ad_offlineReward");
    runFor(0.5);
    EXPECT_FALSE(isOpen("OfflineReward"));
    // From 1,000 gold the balance must end at 6,000; paying for the late event as well would push
    // it higher.
    EXPECT_EQ(legion().gold, before + BigInt{5000LL});
}

TEST_F(OfflineRewardTest, AFinishedVideoPaysTwiceOnceAndAsksForNoDialogAd) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    openWith(5000);
    const BigInt before = legion().gold;
    // Calls made during entry are dropped, so the counts below belong to this tap alone.
    app.clearCalls();
    tapOn(*button("doubleCollectBtn")->child("bg"));
    runFor(0.5);
    EXPECT_EQ(app.callsNamed("showVideo").size(), 1u);
    EXPECT_FALSE(isOpen("OfflineReward"));
    EXPECT_EQ(legion().gold, before + BigInt{10000LL});
    EXPECT_TRUE(app.callsNamed("showDialogAd").empty());
}

TEST_F(OfflineRewardTest, WithoutNetworkTheDoubleButtonShowsTheNoticeAndTheDialogStays) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    openWith(5000);
    // Set by hand after the dialog is open. The network check repeats every 5 s and the desktop
    // reports a reachable network, so a much longer run could turn the flag back on.
    scene().m_isNetworkOk = false;
    app.clearCalls();
    const BigInt before = legion().gold;
    tapOn(*button("doubleCollectBtn")->child("bg"));
    runFor(0.5);
    EXPECT_TRUE(app.callsNamed("showVideo").empty());
    EXPECT_TRUE(isOpen("OfflineReward"));
    EXPECT_EQ(legion().gold, before);
    // A refused tap leaves the flag true, just as a plain collect does, and the offered gold
    // remains unpaid.
    EXPECT_TRUE(legion().activeClickAdButton);
}

// The roll ends on the letter-unit text of the amount: whole below 1,000, with decimals above.
TEST_F(OfflineRewardTest, TheAmountRollsToItsLetterUnitText) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    // One amount on each side of 1,000. The expected text is built from the same BigInt, so the
    // test checks where the roll ends and not the number format.
    for (const long long gold : {984LL, 12345LL}) {
        openWith(gold);
        runFor(2.2);
        const BigInt amount{gold};
        EXPECT_EQ(dialog().m_goldLabel->nativeAs<host::FrameFontLabel>()->string(),
                  amount.getNumberStr() + amount.getUnitName())
            << gold;
        // The first dialog must be gone before the next opens, as dialog() looks it up by name and
        // could otherwise read the old label.
        scene().closeDialog("OfflineReward");
        runFor(0.5);
    }
}

}  // namespace
}  // namespace cm

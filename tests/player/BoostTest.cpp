// Speed and gold boosts, offline earnings with their caps and thresholds, and
// the daily and persistent counters.

#include <gtest/gtest.h>

#include "core/Setting.h"
#include "player/PlayerFixture.h"

namespace cm::test {
namespace {

using Lines = std::vector<std::string>;

// Extends the player fixture with a saved record, because offline earnings treat a returning
// player differently from one on the first run.
class BoostTest : public PlayerTest {
protected:
    // A returning player (the record was saved once before) with one car 1 on the track.
    void returningPlayerWithACar() {
        // Tests call this before they first use clock(), so that the player is loaded from these
        // files and not created anew.
        store.files["LegionData"] =
            R"({["enterGameCount"]=3,["stopCars"]={{["carID"]=1,["parkingID"]=1,["isRunning"]=true}},)"
            R"(["runCars"]={{["carID"]=1,["parkingID"]=1}}})";
        // The saved time is 1000 ahead of the device clock: a device time of kWednesday4am + 61
        // has to come out as 61 s away.
        store.files["SoleData"] =
            "{[\"time\"]=" + std::to_string(kWednesday4am + 1000) + ",[\"createTime\"]=5}";
    }
};

TEST_F(BoostTest, SpeedVideosRaiseLevelAndMultiplierByTheirSteps) {
    // The multiplier rises at levels 1, 2, 5 and 8, and the level stops at 8.
    const std::pair<int, int> afterVideo[] = {{1, 2}, {2, 3}, {3, 3}, {4, 3}, {5, 4},
                                              {6, 4}, {7, 4}, {8, 5}, {8, 5}};
    for (auto [level, multiply] : afterVideo) {
        legion().setSpeedBuff(150);
        EXPECT_EQ(legion().speedBuff.level, level);
        EXPECT_EQ(legion().speedBuff.multiply, multiply);
    }
    // The ninth video no longer raises the level but still adds its 150 s.
    EXPECT_EQ(legion().speedBuff.duration, 9 * 150);
}

TEST_F(BoostTest, SpeedBoostEndsInTheFrameAfterItRunsOutAndReportsItsVideos) {
    EventLog events;
    events.listen({"legion_removeSpeedBuff"});
    legion().setSpeedBuff(1);
    legion().setSpeedBuffShowVideoTime();
    legion().setSpeedBuffShowVideoTime();
    legion().updateSpeedBuff(0.6);
    legion().updateSpeedBuff(0.6);
    // After 1 - 0.6 - 0.6 the duration is -0.2, yet the level stands: removal waits for the next
    // update.
    EXPECT_EQ(legion().speedBuff.level, 1);
    // A video in the frame it ran out starts from what it finds.
    legion().setSpeedBuff(10);
    EXPECT_EQ(legion().speedBuff.level, 2);
    // The overrun of 0.2 s is charged to the new video, which leaves 9.8 s.
    EXPECT_DOUBLE_EQ(legion().speedBuff.duration, 10 - 0.2);
    legion().updateSpeedBuff(20);
    // The update before this one only takes the duration below zero; this one ends the boost and
    // reports the two videos counted above in a single call.
    legion().updateSpeedBuff(0.1);
    EXPECT_EQ(legion().speedBuff.level, 0);
    EXPECT_EQ(legion().speedBuff.multiply, 0);
    EXPECT_EQ(analytics.calls, (Lines{"video speedVideo_total 2"}));
    // The event reaches its listeners with the next frame, not during the update.
    frame();
    EXPECT_EQ(events.lines, (Lines{"legion_removeSpeedBuff"}));
}

TEST_F(BoostTest, GoldVideosAddTheirMinutesToDurationAndEndTime) {
    legion().addGoldBuffDuration();
    legion().addGoldBuffDuration();
    // A video is worth 60 minutes by default, so two of them give 7200 s.
    EXPECT_EQ(legion().goldBuff.duration, 7200);
    EXPECT_EQ(legion().goldBuff.endTime, device + 7200);
    // The remote setting is in minutes, so 1 stands for 60 s.
    g_setting().sdkConfig->get(Key("goldBuff")).asTable()->set("double_time", 1);
    // By now the 7200 s have passed. The new end time is counted from the present, since adding to
    // the old one would give an end already in the past.
    device += 8000;
    legion().addGoldBuffDuration();
    EXPECT_EQ(legion().goldBuff.endTime, device + 60);
    // A remote value far out of range stays a whole time.
    legion().goldBuff = GoldBuffData{};
    // Such a number does not fit in a 64-bit integer, so it has to be limited before the
    // conversion. The limit used is 10^15 s.
    g_setting().sdkConfig->get(Key("goldBuff")).asTable()->set("double_time", 1e300);
    legion().addGoldBuffDuration();
    EXPECT_EQ(legion().goldBuff.endTime, device + 1000000000000000LL);
}

TEST_F(BoostTest, GoldBoostCountsDownWithTheClockAndReportsItsVideosAtTheEnd) {
    clock();  // the first reading runs a second of the boost too
    // The fields are end time, seconds left and videos watched.
    legion().goldBuff = GoldBuffData{device + 2, 2, 3};
    play(2);
    EXPECT_EQ(legion().goldBuff.duration, 0);
    EXPECT_TRUE(analytics.calls.empty());
    // Two seconds bring the duration to 0, and the third clears the end time and sends the report.
    play(1);
    EXPECT_EQ(legion().goldBuff.endTime, 0);
    EXPECT_EQ(analytics.calls, (Lines{"video rewardVideo_total 3"}));
}

struct AwayCase {
    const char* name;
    // With 1 the boost keeps running while the player is away; with 0 it pauses.
    double offlineCount;
    long long awayMinutes;
    double durationLeft;
    long long endTimeFromNow;  // after the absence; 0: none
};

TEST_F(BoostTest, ReturningReconcilesTheGoldBoostWithTheDeviceClock) {
    const AwayCase cases[] = {
        {"runs down, 20 min away", 1, 20, 1800, 600},
        {"runs down, 40 min away", 1, 40, 0, 0},
        {"pauses, 40 min away", 0, 40, 1800, 1800},
    };
    for (const AwayCase& c : cases) {
        g_setting().sdkConfig->get(Key("goldBuff")).asTable()->set("offlinetime_count", c.offlineCount);
        legion().goldBuff = GoldBuffData{device + 1800, 1800, 1};
        device += c.awayMinutes * 60;
        // After 20 minutes, 1800 - 1200 = 600 s remain until the end time, while the stored
        // duration is untouched. After 40 minutes the boost has run out and both are cleared. A
        // paused boost has its end time moved to a full 1800 s from now.
        legion().checkGolfBuff();
        EXPECT_EQ(legion().goldBuff.duration, c.durationLeft) << c.name;
        EXPECT_EQ(legion().goldBuff.endTime, c.endTimeFromNow == 0 ? 0 : device + c.endTimeFromNow) << c.name;
    }
}

struct OfflineCase {
    const char* name;
    bool firstRun;
    long long away;
    bool vip;
    std::optional<long long> reward;  // at 4 gold per second
};

// At start an absence of 61 s pays nothing and 62 s pays 62 * 4 = 248. Paid time is capped at 7200
// s, or at 28800 s with VIP, so three hours are paid in full only to a VIP.
TEST_F(BoostTest, OfflineEarningsFollowThresholdAndCap) {
    const OfflineCase cases[] = {
        {"61 s at start", false, 61, false, std::nullopt},
        {"62 s at start", false, 62, false, 62 * 4},
        {"3 h", false, 3 * 3600, false, 7200 * 4},
        {"3 h with VIP", false, 3 * 3600, true, 10800 * 4},
        {"10 h with VIP", false, 10 * 3600, true, 28800 * 4},
    };
    for (const OfflineCase& c : cases) {
        returningPlayerWithACar();
        device = kWednesday4am + c.away;
        legion().isVip = c.vip;
        clock();
        EXPECT_EQ(legion().offlineTime, c.away) << c.name;
        const std::optional<BigInt> reward = legion().getOfflineReward();
        EXPECT_EQ(reward, c.reward ? std::optional<BigInt>(BigInt(*c.reward)) : std::nullopt) << c.name;
        // The check at start lowers the threshold to 15 s whether or not it paid.
        EXPECT_EQ(LegionData::offlineInterval(), 15) << c.name;
        // Each case needs a player loaded afresh, as the threshold and the time away belong to one
        // session.
        restart();
    }
}

TEST_F(BoostTest, ThresholdFallsToFifteenThenRisesToSixtyAfterAReward) {
    returningPlayerWithACar();
    clock();
    // No time has passed since the save, so nothing is due, but this first check already lowers
    // the threshold to 15.
    EXPECT_FALSE(legion().getOfflineReward());
    frame();
    appLink.background();
    device += 16;
    appLink.foreground();
    EXPECT_EQ(legion().getOfflineReward(), std::optional<BigInt>(BigInt(16 * 4)));
    // A reward after coming back from the background raises the threshold to 60, so the 30 s that
    // follow earn nothing.
    EXPECT_EQ(LegionData::offlineInterval(), 60);
    appLink.background();
    device += 30;
    appLink.foreground();
    EXPECT_FALSE(legion().getOfflineReward());
}

TEST_F(BoostTest, FirstRunPlayerAwayInTheBackgroundIsPaidAboveFifteenSeconds) {
    clock();
    legion().addStopCar(1, 1);
    appLink.background();
    // A first-run player has the 15 s threshold from the outset, so 16 s are already enough.
    device += 16;
    appLink.foreground();
    // Parked but not running: the ten highest parked cars earn, 4 per second.
    EXPECT_EQ(legion().getOfflineReward(), std::optional<BigInt>(BigInt(64)));
}

TEST_F(BoostTest, NoCarsAtAllPaysZeroNotNothing) {
    returningPlayerWithACar();
    // Replaces the record with one that has no cars but keeps the entry count, so the player still
    // counts as returning. The 100 s away pass the threshold, which makes the reward zero and not
    // absent.
    store.files["LegionData"] = R"({["enterGameCount"]=3})";
    device += 100;
    clock();
    EXPECT_EQ(legion().getOfflineReward(), std::optional<BigInt>(BigInt()));
}

TEST_F(BoostTest, ClockSetBackAndForwardAgainPaysOnlyTheRealAbsence) {
    returningPlayerWithACar();
    clock();
    play(20);
    appLink.background();
    // Back five hours, a short session, then the right time again a minute later.
    device -= 5 * 3600;
    appLink.foreground();
    // The clock now reads earlier than when the player left. A negative absence counts as zero.
    EXPECT_EQ(legion().offlineTime, 0);
    EXPECT_FALSE(legion().getOfflineReward());
    play(20);
    appLink.background();
    restart();
    // Measured against the clock of the short session, the gap would be 18060 s. Only the extra
    // minute and the 20 s of play may count, which limits the reward to 80 * 4 = 320.
    device += 5 * 3600 + 60;
    clock();
    EXPECT_LE(legion().offlineTime, 60 + 20);
    const std::optional<BigInt> reward = legion().getOfflineReward();
    ASSERT_TRUE(reward);
    EXPECT_LE(*reward, BigInt(80 * 4));
}

TEST_F(BoostTest, NewDayResetsTheDailyCounters) {
    EventLog events;
    events.listen({"updateRoullteLimit", "legion_rewardFreeDiamond"});
    legion().rewardFreeDiamond();
    legion().setRoullteLimit();
    legion().setNativeAdData("levelUp_dialog", 60);
    legion().addAdShowCount("offlineReward_dialog", 60);
    legion().addAdShowCount("levelUp_dialog", 60);
    EXPECT_EQ(legion().diamond, BigInt(5));
    // Both dialogs were given 60, but the level-up one ends up one second from now and the offline
    // one the full 60.
    EXPECT_EQ(legion().levelUpNative.splitTime, device + 1);
    EXPECT_EQ(legion().offlineNative.splitTime, device + 60);
    EXPECT_EQ(legion().offlineNative.showCount, 1);
    frame();
    // Drops the events caused by the setup, so that the last check sees only those of the new day.
    events.lines.clear();
    legion().onNewDay();
    EXPECT_EQ(legion().clickFreeDiamondTime, 0);
    EXPECT_EQ(legion().roullteLimit, 0);
    EXPECT_EQ(legion().levelUpNative.showCount, 0);
    EXPECT_EQ(legion().offlineNative.showCount, 0);
    frame();
    // The free diamond counter is cleared too, but without an event of its own.
    EXPECT_EQ(events.lines, (Lines{"updateRoullteLimit"}));
}

TEST_F(BoostTest, PersistentCountersKeepTheirLimits) {
    EventLog events;
    events.listen({"legion_updateParkCount"});
    for (int i = 0; i < 3; ++i) {
        legion().addVideoParkCount();
        frame();
    }
    // The count stops at 2, while the third call still sends its event.
    EXPECT_EQ(legion().videoParkCount, 2);
    EXPECT_EQ(events.lines.size(), 3u);

    frame();
    // Emptied so that the next check proves that setGuideCount() itself marks the record as
    // changed.
    player().m_dirty.clear();
    legion().setGuideCount(1001);
    EXPECT_EQ(player().m_dirty.count("legion"), 1u);
    legion().setGuideCount(8001);
    legion().setGuideCount(9001);
    // An absent id is accepted and raises neither of the two counters checked below.
    legion().setGuideCount(std::nullopt);
    EXPECT_EQ(legion().guideCount.takeOff, 1);
    EXPECT_EQ(legion().guideCount.mergeCar, 1);

    store.writes.clear();
    legion().setActiveClickAdButton(false);
    frame();
    // Passing false leads to no save, while true is written once by the next frame.
    EXPECT_EQ(store.writes["LegionData"], 0);
    legion().setActiveClickAdButton(true);
    frame();
    EXPECT_EQ(store.writes["LegionData"], 1);
}

}  // namespace
}  // namespace cm::test

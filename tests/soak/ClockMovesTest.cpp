// The device clock moved between two starts of a played record: forward by hours or days pays the
// real absence up to the cap and starts the new day (and week), back by hours pays nothing, counts no
// negative time and brings no new day sooner; play time never runs backwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "Dialogs/OfflineReward.h"
#include "player/Data/LegionData.h"
#include "player/DateManager.h"
#include "soak/PlayBot.h"

namespace cm::test {
namespace {

struct ClockMovesTest : PlayBot {
    // Plays from a fresh record until the tutorial's newbie chain is done, then quits as a phone does.
    void playThenQuit() {
        rng.seed(kBotSeed);
        ASSERT_TRUE(startPlaying());
        ASSERT_TRUE(playFor(180));
        ASSERT_TRUE(legion().guide["newbieGuide"]);
        host.shutdown();
    }
    // A new program start on the same folder, `moved` seconds later on the device clock.
    void restartMovedBy(long long moved) {
        TearDown();
        SetUp();
        LegionData::resetOfflineInterval();
        deviceTime += moved;
        ASSERT_TRUE(startGame());
        ASSERT_TRUE(reachMainScreen());
        runFor(0.5);
    }
};

struct ClockCase {
    const char* name;
    long long moved;
    bool paid;
    bool newDay;
    bool newWeek;
};

TEST_F(ClockMovesTest, TheClockMovedBetweenStartsPaysOnlyTheTimeThatPassed) {
    constexpr long long kHour = 3600;
    constexpr long long kDay = 24 * kHour;
    // The game starts on a Wednesday at 04:00 (the day turns at 05:00, the week on Monday 05:00).
    const ClockCase cases[] = {
        {"forward 3 days", 3 * kDay, true, true, false},
        {"forward 6 days", 6 * kDay, true, true, true},
        {"forward 40 minutes", 40 * 60, true, false, false},
        {"back 3 hours", -3 * kHour, false, false, false},
        {"back 26 hours", -26 * kHour, false, false, false},
    };
    // The same play before each move, so the same income behind each offer.
    std::map<long long, BigInt> rewards;
    std::map<long long, long long> away;
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        deviceTime = kDeviceTime;
        std::filesystem::remove_all(writablePath() + "Data");
        playThenQuit();
        const Value sole = savedTable("SoleData");
        const Value before = savedTable("LegionData");
        const long long quitAt = static_cast<long long>(sole["time"].asNumber());
        const long long playTime = static_cast<long long>(sole["playTime"].asNumber());

        lines.clear();
        restartMovedBy(c.moved);
        const Player& player = Player::instance();
        const DateManager& clock = DateManager::instance();
        ASSERT_TRUE(clock.m_time);
        const long long now = *clock.m_time;
        // The game takes the device's time, but a clock set back counts no time away.
        const long long deviceNow = kDeviceTime + DateManager::kDeviceOffset + c.moved;
        EXPECT_GE(now, deviceNow);
        EXPECT_LE(now, deviceNow + 2);
        EXPECT_GE(legion().offlineTime, 0);
        EXPECT_GE(player.m_soleData.playTime, playTime);
        EXPECT_GE(legion().gold, BigInt());
        EXPECT_EQ(isOpen("OfflineReward"), c.paid);
        if (c.paid && isOpen("OfflineReward")) {
            EXPECT_EQ(legion().offlineTime, now - quitAt);
            rewards[c.moved] =
                dynamic_cast<OfflineReward&>(*scene().getDialog("OfflineReward")).m_offlineReward;
            away[c.moved] = now - quitAt;
        }
        if (!c.paid) {
            EXPECT_EQ(legion().offlineTime, 0);
        }
        // The day turned once or not at all. The next day and week are the first boundaries after the
        // later of now and the quit: setting the clock back brings no day sooner.
        const auto newDays = std::count_if(lines.begin(), lines.end(),
                                           [](const std::string& line) { return line == "onNewDay"; });
        EXPECT_EQ(newDays, c.newDay ? 1 : 0);
        EXPECT_EQ(clock.m_nextNewDay, DateManager::getNextNewDay(std::max(now, quitAt)));
        EXPECT_EQ(clock.m_nextNewWeek, DateManager::getNextNewWeek(std::max(now, quitAt)));
        EXPECT_EQ(DateManager::getNextNewWeek(quitAt) <= now, c.newWeek);
        // A new day stamps the record and clears the day's counters; a clock set back stamps nothing.
        const long long stamped = legion().lastTime.value_or(0);
        if (c.newDay) {
            EXPECT_GE(stamped, deviceNow);
            EXPECT_EQ(legion().roullteLimit, 0);
        } else {
            EXPECT_EQ(stamped, static_cast<long long>(before["lastTime"].asNumber()));
        }
        runFor(5);
        EXPECT_GE(player.m_soleData.time, now + 4);
        EXPECT_TRUE(errors.empty()) << errors.front();
        TearDown();
        SetUp();
    }
    // Days away pay the cap of two hours; minutes away pay their share of it.
    ASSERT_EQ(rewards.size(), 3u);
    EXPECT_EQ(rewards[6 * kDay], rewards[3 * kDay]);
    EXPECT_GT(rewards[3 * kDay], BigInt());
    // (Each offer is truncated to whole gold: the cross products differ by less than the two times.)
    const BigInt minutes(away[40 * 60]);
    const BigInt cap(LegionData::kOfflineCap);
    const BigInt a = rewards[40 * 60] * cap;
    const BigInt b = rewards[3 * kDay] * minutes;
    EXPECT_LE(a > b ? a - b : b - a, cap + minutes)
        << rewards[40 * 60].toString() << " for " << away[40 * 60] << " s, " << rewards[3 * kDay].toString()
        << " for the cap";
}

}  // namespace
}  // namespace cm::test

// The game clock: readings, ticks, login, days and weeks, background.

#include "player/DateManager.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "player/PlayerFixture.h"

namespace cm::test {
namespace {

constexpr long long kHour = 3600;
constexpr long long kDay = 86400;
// Game times (UTC in these tests).
constexpr long long kWed4am = kWednesday4am + 1000;
constexpr long long kWed5am = kWed4am + kHour;

// Builds a listener from up to three callbacks; those left out stay empty. A null owner is allowed
// and the listener is still called, whereas a listener whose owner has been destroyed is skipped.
DateListener listenerOf(const Identity* owner, DateListener::Call tick, DateListener::Call day = {},
                        DateListener::Call week = {}) {
    DateListener listener;
    listener.m_owner = owner;
    listener.onSecondTick = std::move(tick);
    listener.onNewDay = std::move(day);
    listener.onNewWeek = std::move(week);
    return listener;
}

class DateManagerTest : public PlayerTest {
protected:
    // Counts the clock's own days and weeks, as a screen's listener hears them.
    void countDays() {
        // The listener belongs to the fixture's owner, which lives as long as the test. It is
        // added to the current clock, so a test that restarts has to call this again.
        clock().addListener(listenerOf(
            &owner, {}, [this](DateManager&) { ++days; }, [this](DateManager&) { ++weeks; }));
    }
    Identity owner;
    int days = 0;
    int weeks = 0;
};

TEST_F(DateManagerTest, NextDayAndWeekAreTheFirstBoundariesStrictlyAfter) {
    // Wednesday 2026-01-07; Monday 05:00 is 2026-01-12 05:00.
    const long long monday5 = kWed5am + 5 * kDay;
    // A time exactly at 05:00 gives the next day's 05:00, one second earlier gives the same day's,
    // and time 0 gives 0 instead of a boundary.
    const std::pair<long long, long long> nextDays[] = {
        {kWed4am, kWed5am}, {kWed5am, kWed5am + kDay}, {kWed5am - 1, kWed5am}, {0, 0}};
    for (auto [time, next] : nextDays) {
        EXPECT_EQ(DateManager::getNextNewDay(time), next) << time;
    }
    // Every weekday at noon, Sunday through Saturday, and Monday before and at 05:00.
    const long long sundayNoon = kWed4am - 3 * kDay + 8 * kHour;
    for (int d = 0; d < 7; ++d) {
        const long long noon = sundayNoon + d * kDay;
        // Sunday noon is 4 January, so its week starts the next morning, 5 January. Monday to
        // Saturday noon lie past that boundary and all give 12 January.
        EXPECT_EQ(DateManager::getNextNewWeek(noon), d == 0 ? monday5 - 7 * kDay : monday5) << d;
    }
    EXPECT_EQ(DateManager::getNextNewWeek(monday5 - 1), monday5);
    EXPECT_EQ(DateManager::getNextNewWeek(monday5), monday5 + 7 * kDay);
}

TEST_F(DateManagerTest, FirstStartLogsInThenStartsADayAndAWeek) {
    EventLog events;
    events.listen({"player_login", "updateRoullteLimit"});
    // The first call creates the clock, which takes a reading and logs in at once. The events
    // reach the log only with the frame() below.
    clock();
    // Game time runs 1000 seconds ahead of the device clock, so a device at kWednesday4am reads as
    // kWed4am.
    EXPECT_EQ(clock().m_time, kWed4am);
    EXPECT_EQ(player().m_time, kWed4am);
    EXPECT_TRUE(player().m_isLogin);
    EXPECT_EQ(legion().lastTime, kWed4am);
    EXPECT_EQ(clock().m_nextNewDay, kWed5am);
    EXPECT_EQ(clock().m_countdownNewDay, kHour);
    frame();
    EXPECT_EQ(events.lines, (std::vector<std::string>{"player_login", "updateRoullteLimit"}));
}

TEST_F(DateManagerTest, TicksCountPlayTimeAndCrossFiveOClockOnce) {
    clock();
    countDays();
    // From 04:00:00, 3599 ticks end at 04:59:59, the last second of the old day; one more tick
    // reaches the boundary.
    play(3599);
    EXPECT_EQ(clock().m_time, kWed5am - 1);
    EXPECT_EQ(player().m_soleData.playTime, 3599);
    EXPECT_EQ(days, 0);
    EXPECT_EQ(clock().m_countdownNewDay, 1);
    play(1);
    EXPECT_EQ(days, 1);
    EXPECT_EQ(clock().m_nextNewDay, kWed5am + kDay);
}

TEST_F(DateManagerTest, AwayFromFourToSixOrForThreeDaysStartsOneDay) {
    // Two hours cross a single 05:00 and three days cross three, yet the return starts just one
    // day in both cases.
    for (long long away : {2 * kHour, 3 * kDay}) {
        days = 0;
        clock();
        countDays();
        appLink.background();
        device += away;
        appLink.foreground();
        EXPECT_EQ(days, 1) << away;
        EXPECT_EQ(legion().lastTime, kWed4am + away) << away;
        // Restart, device time and stored files are all reset so that the second case begins from
        // a fresh record, as the first did.
        restart();
        device = kWednesday4am;
        store.files.clear();
    }
}

TEST_F(DateManagerTest, CrossingMondayFiveStartsADayThenAWeekInOneTick) {
    // The device value is two seconds short of the boundary once the clock's offset is added, so
    // the first tick must do nothing and the second must start both the day and the week.
    device = kWednesday4am + 5 * kDay + kHour - 2;  // Monday 04:59:58
    clock();
    countDays();
    play(1);
    EXPECT_EQ(days, 0);
    play(1);
    EXPECT_EQ(days, 1);
    EXPECT_EQ(weeks, 1);
}

// Game time of a UTC wall-clock reading "YYYY-MM-DD HH:MM".
long long utc(const char* text) {
    // Seconds stay 0 from the initialisation. A tm counts years from 1900 and months from 0, so
    // "2026-01" becomes 126 and 0. timegm reads the fields as UTC whatever TZ says, which lets
    // this be used while a Zone is active.
    std::tm t{};
    std::sscanf(text, "%d-%d-%d %d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min);
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<long long>(timegm(&t));
}

// The device's time zone for one test; the fixture's UTC comes back after it.
struct Zone {
    explicit Zone(const char* name) { use(name); }
    ~Zone() { use("UTC"); }
    // A copy would put UTC back when destroyed, while the original was still in use.
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;
    static void use(const char* name) {
        setenv("TZ", name, 1);
        // Makes the C library take up the changed TZ for its local time conversions.
        tzset();
    }
};

TEST_F(DateManagerTest, DaysAndWeeksBeginAtFiveLocalInOtherZonesAndOnTheDaysTheClocksChange) {
    struct Case {
        const char* zone;
        const char* time;  // all in UTC
        const char* nextDay;
        const char* nextWeek;
    };
    const Case cases[] = {
        // UTC+8 all year: 05:00 there is 21:00 UTC the evening before.
        {"Asia/Shanghai", "2026-01-06 20:59", "2026-01-06 21:00", "2026-01-11 21:00"},
        {"Asia/Shanghai", "2026-01-11 21:00", "2026-01-12 21:00", "2026-01-18 21:00"},
        // Berlin, Sunday 29 March 2026: 02:00 becomes 03:00, so that day's 05:00 is 03:00 UTC, and
        // the Monday after is the first week start in summer time.
        {"Europe/Berlin", "2026-03-28 05:00", "2026-03-29 03:00", "2026-03-30 03:00"},
        {"Europe/Berlin", "2026-03-25 11:00", "2026-03-26 04:00", "2026-03-30 03:00"},
        // Sunday 25 October 2026: 03:00 becomes 02:00 again; 05:00 is 04:00 UTC from that day on.
        {"Europe/Berlin", "2026-10-24 04:00", "2026-10-25 04:00", "2026-10-26 04:00"},
        // New York, Sunday 8 March 2026: the local date is still the day before at 03:00 UTC.
        {"America/New_York", "2026-03-08 03:00", "2026-03-08 09:00", "2026-03-09 09:00"},
    };
    for (const Case& c : cases) {
        Zone zone(c.zone);
        // Adding 86400 seconds to a boundary would not do. In Berlin, 05:00 on 28 March is 04:00
        // UTC and 05:00 on 29 March is 03:00 UTC, only 23 hours later; in October the same step
        // takes 25 hours.
        EXPECT_EQ(DateManager::getNextNewDay(utc(c.time)), utc(c.nextDay)) << c.zone << " " << c.time;
        EXPECT_EQ(DateManager::getNextNewWeek(utc(c.time)), utc(c.nextWeek)) << c.zone << " " << c.time;
    }
}

TEST_F(DateManagerTest, TheRunningClockStartsTheDayTheClocksChangeAtFiveLocal) {
    // Set before the clock exists, so that its first boundaries are already computed in Berlin
    // time.
    Zone zone("Europe/Berlin");
    device = utc("2026-03-28 05:00") - DateManager::kDeviceOffset;  // Saturday 06:00 winter time
    clock();
    countDays();
    appLink.background();
    // The absence lasts from Saturday 06:00 to Sunday 04:59:58 local time and crosses no 05:00, so
    // the return itself must not start a day.
    device = utc("2026-03-29 02:59") + 58 - DateManager::kDeviceOffset;  // Sunday 04:59:58 summer time
    appLink.foreground();
    play(1);
    EXPECT_EQ(days, 0);
    play(1);
    EXPECT_EQ(days, 1);
    EXPECT_EQ(clock().m_nextNewDay, utc("2026-03-30 03:00"));
    EXPECT_EQ(clock().m_nextNewWeek, utc("2026-03-30 03:00"));
}

TEST_F(DateManagerTest, BackgroundStopsTheClockAndTheReturnLogsInAgain) {
    clock();
    play(5);
    appLink.background();
    EXPECT_FALSE(player().m_time);
    EXPECT_FALSE(player().m_isLogin);
    const long long played = player().m_soleData.playTime;
    // Without a game time, frames go by but add no play time.
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    EXPECT_EQ(player().m_soleData.playTime, played);
    device += 100;
    appLink.foreground();
    EXPECT_TRUE(player().m_isLogin);
    // Five seconds played and 100 away make 105: the return takes a new reading instead of
    // resuming from the old time.
    EXPECT_EQ(player().m_soleData.loginTime, kWed4am + 105);
}

TEST_F(DateManagerTest, ReadingsBelowTheFloorOrBehindTheClockAreRefused) {
    // With the offset of 1000 added, this reading lies one second below the floor, so the clock
    // stays without a time and no login happens.
    device = DateManager::kTimeFloor - 1001;
    clock();
    EXPECT_FALSE(clock().m_time);
    EXPECT_FALSE(player().m_isLogin);
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    EXPECT_EQ(player().m_soleData.playTime, 0);

    device = kWednesday4am;
    play(2);  // the "CheckTime" retry takes it
    ASSERT_TRUE(clock().m_time);
    const long long now = *clock().m_time;
    // A reading 50 seconds behind the running clock is ignored, so game time does not go
    // backwards.
    clock().onGetTimeRespond(now - 50);
    EXPECT_EQ(clock().m_time, now);
}

TEST_F(DateManagerTest, ResetTimeWithTheDeviceClockSetBackKeepsTicking) {
    clock();
    play(3);
    device -= kHour;
    clock().resetTime();
    // The device is now an hour behind, but the clock keeps its time and goes on counting from
    // there.
    EXPECT_EQ(clock().m_time, kWed4am + 3);
    play(2);
    EXPECT_EQ(clock().m_time, kWed4am + 5);
    device += 2 * kHour;
    clock().resetTime();
    // The device stood at 03:00:05 in game terms after the two ticks. Two hours more make it
    // 05:00:05, which is ahead of the clock and therefore taken.
    EXPECT_EQ(clock().m_time, kWed4am + 5 + kHour);
}

TEST_F(DateManagerTest, ListenersRemovedDuringADispatchOrWithADeadOwnerAreSkipped) {
    clock();
    int first = 0;
    int second = 0;
    std::shared_ptr<DateListener> later;
    // The callback captures later by reference because that listener is added only afterwards. By
    // the time of the tick it is set, and removing it must keep it from being called in the same
    // round.
    clock().addListener(listenerOf(nullptr, [&](DateManager& c) {
        ++first;
        c.removeListener(later);
    }));
    later = clock().addListener(listenerOf(nullptr, [&](DateManager&) { ++second; }));
    auto dying = std::make_unique<Identity>();
    int dead = 0;
    clock().addListener(listenerOf(dying.get(), [&](DateManager&) { ++dead; }));
    // The owner dies while its listener is still registered; the clock has to notice this before
    // calling it.
    dying.reset();
    play(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(dead, 0);
}

}  // namespace
}  // namespace cm::test

#pragma once
// The game clock: whole seconds of the device clock plus 1000, taken as a reading
// at start, on each return to the foreground and before each ad reward, then
// advanced by one every second by the application timer "GetTime" while the game
// is in the foreground. Each tick stores the time in the player's SoleData,
// counts a second of play, logs the player in when needed, runs the record's
// second, and starts a new game day at 05:00 and a new week on Monday 05:00 of
// game time read as local time.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/PlayerEnv.h"

namespace cm {

class DateManager;

// A screen's or dialog's wish to hear the clock; a dead owner is skipped.
struct DateListener {
    using Call = std::function<void(DateManager&)>;
    const Identity* m_owner = nullptr;
    Call onSecondTick;
    Call onNewDay;
    Call onNewWeek;
    // Set by addListener from the owner.
    std::weak_ptr<const void> m_ownerAlive;
};

class DateManager : public AppListener {
public:
    // The earliest reading the clock accepts.
    static constexpr long long kTimeFloor = 1492588595;
    static constexpr long long kDeviceOffset = 1000;
    static constexpr int kBaseHour = 5;

    // Made and started on first use; starting it starts the player first.
    static DateManager& instance();
    static bool started();
    // Stops the timers and drops the instance (tests).
    static void reset();

    DateManager() = default;
    ~DateManager() override;
    DateManager(const DateManager&) = delete;
    DateManager& operator=(const DateManager&) = delete;

    void init();
    void sendGetTimeRequest();
    void onGetTimeRespond(long long time);
    void setCurrentTime(long long time);
    void pauseGetTime();
    void resumeGetTime();
    // A fresh reading before an ad reward; a refused reading keeps the running tick.
    void resetTime();
    void requestSyncTime() {}
    void onNewDay();
    void onNewWeek();

    std::shared_ptr<DateListener> addListener(DateListener listener);
    void removeListener(const std::shared_ptr<DateListener>& listener);
    // "onSecondTick", "onNewDay" or "onNewWeek" to every listener holding it.
    void callEvent(const std::string& eventID);

    void onEnterBackground() override;
    void onEnterForeground() override { resumeGetTime(); }

    // The first 05:00 strictly after `time`; 0 for 0.
    static long long getNextNewDay(long long time, int baseHour = kBaseHour);
    // The first Monday 05:00 strictly after `time`; 0 for 0.
    static long long getNextNewWeek(long long time, int baseHour = kBaseHour);

    bool m_isRunning = false;
    std::optional<long long> m_time;
    long long m_nextNewDay = 0;
    long long m_nextNewWeek = 0;
    long long m_countdownNewDay = 0;
    long long m_countdownNewWeek = 0;
    std::vector<std::shared_ptr<DateListener>> m_listeners;

private:
    AppLink& app() const;
    void tick();
    bool m_listening = false;
};

}  // namespace cm

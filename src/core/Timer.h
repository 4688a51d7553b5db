#pragma once
// A timer set: keyed timers of one owner, stepped by the owner once per frame.
//
// A timer fires at most once per update and never in the first update after it
// was set, reset or fired (its elapsed time is still 0 then); time beyond the
// interval is dropped. A total of 1 (the default) fires once, 0 or less for ever.
// Setting a key in use resets that timer. Callbacks may set, reset and remove
// timers of the same set, and may even destroy the set's owner.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/UpdateList.h"

namespace cm {

// Callers key timers by text; keyless timers get the numbers 1, 2, 3 ...
using TimerKey = std::variant<long long, std::string>;

struct TimerRecord {
    double elapsed = 0;   // seconds since set or last fired
    double interval = 0;  // seconds
    int count = 0;        // firings so far
    int total = 1;        // firings in all; 0 or less for ever
    std::function<void()> callback;
};

class Timer {
public:
    // Bound to `owner` (may be null); a dead owner's timers no longer fire.
    explicit Timer(const Identity* owner = nullptr);
    static std::unique_ptr<Timer> create(const Identity* owner = nullptr);

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Adds a timer, or resets the one under `key`; returns the key used.
    TimerKey setTimer(double interval, std::function<void()> callback, std::optional<std::string> key = {},
                      int total = 1);
    // A copy of the record, or nothing.
    std::optional<TimerRecord> getTimer(const TimerKey& key) const;
    void removeTimer(const TimerKey& key);
    // Empties the set; keyless timers count from 1 again.
    void removeAllTimer();
    // Changes the wait only; elapsed time and counts stay.
    void setTimerInterval(const TimerKey& key, double interval);
    // Interval minus elapsed time (negative once overdue); 0 without such a timer.
    double getLeftTime(const TimerKey& key) const;

    size_t count() const { return m_timers.size(); }

    void update(float delta);

private:
    struct Slot {
        TimerRecord record;
        // Timers set or reset during an update wait for the next one.
        uint64_t setInStep = 0;
    };

    std::map<TimerKey, Slot> m_timers;
    long long m_keyIndex = 1;
    std::optional<std::weak_ptr<const void>> m_owner;
    uint64_t m_step = 0;
    bool m_updating = false;
    std::vector<TimerKey> m_keysSpare;
    // Lets `update` notice that a callback destroyed this set.
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

}  // namespace cm

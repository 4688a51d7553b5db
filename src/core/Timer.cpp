/*
 * Keeps callbacks in a map and runs the due ones from `update`, which walks a snapshot of the keys
 * and looks each up again, so callbacks may change the map. `setTimer` stamps a slot with the
 * running step's number, and `update` passes over slots bearing its own. Liveness tokens decide
 * whether the loop may go on.
 */
#include "core/Timer.h"

#include <utility>
#include <vector>

namespace cm {

Timer::Timer(const Identity* owner) {
    if (owner) {
        m_owner = owner->lifeToken();
    }
}

std::unique_ptr<Timer> Timer::create(const Identity* owner) {
    return std::make_unique<Timer>(owner);
}

TimerKey Timer::setTimer(double interval, std::function<void()> callback, std::optional<std::string> key,
                         int total) {
    TimerKey used = key ? TimerKey(std::move(*key)) : TimerKey(m_keyIndex++);
    Slot& slot = m_timers[used];
    slot.record = TimerRecord{0, interval, 0, total, std::move(callback)};
    // Steps are numbered from 1, so 0 matches no step and the timer counts from the very next
    // update.
    slot.setInStep = m_updating ? m_step : 0;
    return used;
}

std::optional<TimerRecord> Timer::getTimer(const TimerKey& key) const {
    auto it = m_timers.find(key);
    if (it == m_timers.end()) {
        return std::nullopt;
    }
    return it->second.record;
}

void Timer::removeTimer(const TimerKey& key) {
    m_timers.erase(key);
}

void Timer::removeAllTimer() {
    m_timers.clear();
    m_keyIndex = 1;
}

void Timer::setTimerInterval(const TimerKey& key, double interval) {
    auto it = m_timers.find(key);
    if (it != m_timers.end()) {
        it->second.record.interval = interval;
    }
}

double Timer::getLeftTime(const TimerKey& key) const {
    auto it = m_timers.find(key);
    return it == m_timers.end() ? 0 : it->second.record.interval - it->second.record.elapsed;
}

void Timer::update(float delta) {
    if (m_timers.empty() || (m_owner && m_owner->expired())) {
        return;
    }
    const uint64_t step = ++m_step;
    // Stepped over a list of the keys, since callbacks set and remove timers; the list's storage
    // is reused from step to step (a nested step takes a fresh one).
    std::vector<TimerKey> keys = std::move(m_keysSpare);
    keys.clear();
    for (const auto& [key, slot] : m_timers) {
        keys.push_back(key);
    }
    const std::weak_ptr<char> alive = m_alive;
    const bool outer = !m_updating;
    m_updating = true;
    // Runs on every way out, a throwing callback included. A nested step leaves the flag set,
    // since the outer loop is still going.
    struct Reset {
        Timer& timer;
        const std::weak_ptr<char>& alive;
        bool outer;
        std::vector<TimerKey>& keys;
        ~Reset() {
            if (alive.expired()) {
                return;
            }
            if (outer) {
                timer.m_updating = false;
            }
            timer.m_keysSpare = std::move(keys);
        }
    } reset{*this, alive, outer, keys};

    for (const TimerKey& key : keys) {
        auto it = m_timers.find(key);
        if (it == m_timers.end() || it->second.setInStep == step) {
            continue;
        }
        TimerRecord& record = it->second.record;
        const double noted = record.elapsed;
        record.elapsed += delta;
        // With an interval of 0.1 and a delta of 0.5, the first update only brings elapsed to 0.5;
        // the second fires.
        if (noted <= 0 || record.elapsed < record.interval) {
            continue;
        }
        ++record.count;
        record.elapsed = 0;
        // The callback may reset or remove its own timer, so it runs from a copy.
        std::function<void()> callback = record.callback;
        // The last firing erases the slot before the call; erasing afterwards could remove a timer
        // the callback had just set under the same key.
        if (record.total > 0 && record.count >= record.total) {
            m_timers.erase(it);
        }
        if (callback) {
            callback();
        }
        // The set's own token is tested first, because `m_owner` is a member and goes with the
        // set.
        if (alive.expired() || (m_owner && m_owner->expired())) {
            return;
        }
    }
}

}  // namespace cm

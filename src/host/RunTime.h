#pragma once
// The host's stopwatch. Readings come from a settable millisecond clock so that
// tests can move time by hand; by default it is the monotonic clock.

#include <cstdint>
#include <functional>

namespace cm::host {

class RunTime {
public:
    using Clock = std::function<int64_t()>;

    // A stopwatch started now.
    static RunTime create() { return RunTime(); }

    // Restarts it.
    void reset() { m_start = now(); }
    // Milliseconds since the start or the last reset.
    int64_t getTimeMS() const { return now() - m_start; }
    // Whether that time has run past the limit.
    bool isTimeOut(int64_t maxMilliseconds) const { return getTimeMS() > maxMilliseconds; }

    // Replaces the clock of every stopwatch; an empty function restores the monotonic one.
    static void setClock(Clock clock);
    static int64_t now();

private:
    RunTime() : m_start(now()) {}

    int64_t m_start;
};

}  // namespace cm::host

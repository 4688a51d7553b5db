#pragma once
// The services run on the application's timer set (the installed one in
// headless runs), so that the application's frames, and tests, step them.

#include <initializer_list>
#include <string>

#include "core/Timer.h"
#include "player/PlayerEnv.h"

namespace cm {

inline Timer& appTimer() {
    return PlayerEnv::current().appLink().timer();
}

// The keyed timers of a service that ends. Before the application's init there is no timer set and
// nothing to remove; the service's keyless timers end with it through whileAlive.
inline void removeAppTimers(std::initializer_list<std::string> keys) noexcept {
    try {
        Timer& timer = appTimer();
        for (const std::string& key : keys) {
            timer.removeTimer(key);
        }
    } catch (...) {
        // No timer set: nothing was set on it.
    }
}

}  // namespace cm

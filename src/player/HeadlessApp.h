#pragma once
// An application of its own for runs without the application object (tools,
// benchmarks, tests): its timer set, update set and listener list, stepped and
// told of the lifecycle by the caller.

#include <algorithm>
#include <vector>

#include "player/PlayerEnv.h"

namespace cm {

class HeadlessApp : public AppLink {
public:
    Timer& timer() override { return m_timer; }
    UpdateList& updateList() override { return m_updates; }
    void addListener(AppListener& listener) override { m_listeners.push_back(&listener); }
    void removeListener(const AppListener& listener) override {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), &listener), m_listeners.end());
    }

    // One frame as the application runs it: timers, then the update set.
    void frame(float delta) {
        m_timer.update(delta);
        m_updates.update(delta);
    }
    // Listeners in order of registration.
    void background() {
        for (AppListener* listener : std::vector<AppListener*>(m_listeners)) {
            listener->onEnterBackground();
        }
    }
    void foreground() {
        for (AppListener* listener : std::vector<AppListener*>(m_listeners)) {
            listener->onEnterForeground();
        }
    }

    Timer m_timer;
    UpdateList m_updates;
    std::vector<AppListener*> m_listeners;
};

}  // namespace cm

/*
 * Stands in for a window by keeping input as a queue of closures, each of which calls one listener
 * method. The queue functions append to m_events, and nothing reaches a listener until pumpEvents
 * runs them, oldest first.
 */
#include "host/NullBackend.h"

#include "core/Log.h"

namespace cm::host {

void NullBackend::pumpEvents(BackendListener& listener) {
    // Only what was queued before this pump; a handler that queues more waits for the next.
    auto pending = std::move(m_events);
    // A moved-from deque is valid but has no promised content; clearing it makes sure no event is
    // delivered twice.
    m_events.clear();
    for (auto& event : pending) {
        event(listener);
    }
}

bool NullBackend::saveScreenshot(const std::string& path) {
    print("screenshot \"" + path + "\" not written: the null backend draws nothing");
    return false;
}

void NullBackend::queueQuit() {
    m_events.emplace_back([](BackendListener& l) { l.onQuitRequested(); });
}

void NullBackend::queueBackground() {
    m_events.emplace_back([](BackendListener& l) { l.onBackground(); });
}

void NullBackend::queueForeground() {
    m_events.emplace_back([](BackendListener& l) { l.onForeground(); });
}

void NullBackend::queueKeyDown(const std::string& keyName) {
    // The name is captured by value, since the closure may outlive the caller's string.
    m_events.emplace_back([keyName](BackendListener& l) { l.onKeyDown(keyName); });
}

void NullBackend::queueKeyUp(const std::string& keyName) {
    m_events.emplace_back([keyName](BackendListener& l) { l.onKeyUp(keyName); });
}

void NullBackend::queueKeyTap(const std::string& keyName) {
    queueKeyDown(keyName);
    queueKeyUp(keyName);
}

void NullBackend::queueTouch(TouchPhase phase, float designX, float designY) {
    m_events.emplace_back([=](BackendListener& l) { l.onTouch(phase, designX, designY); });
}

void NullBackend::queueScroll(float dx, float dy) {
    m_events.emplace_back([=](BackendListener& l) { l.onScroll(dx, dy); });
}

void NullBackend::queueText(const std::string& text) {
    m_events.emplace_back([text](BackendListener& l) { l.onTextInput(text); });
}

}  // namespace cm::host

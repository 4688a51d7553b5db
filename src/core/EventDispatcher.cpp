/*
 * Queues events and delivers them to listeners in a later pass, or delivers them at once on
 * request. Queuing puts the dispatcher into the bound update set; the pass takes it out again,
 * empties the queues into locals and runs the handlers, keyed events first. Both routes share one
 * listener table.
 */
#include "core/EventDispatcher.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Log.h"

namespace cm {

namespace {

// Has static lifetime because operator[] hands out a reference to it.
const Value kNil;

}  // namespace

const Value& EventArgs::operator[](size_t index) const {
    return index < m_values.size() ? m_values[index] : kNil;
}

EventArgs EventArgs::withSlots(size_t slots) const {
    std::vector<Value> values(
        m_values.begin(), m_values.begin() + static_cast<std::ptrdiff_t>(std::min(slots, m_values.size())));
    values.resize(slots);
    return EventArgs(std::move(values));
}

EventDispatcher& EventDispatcher::instance() {
    static EventDispatcher dispatcher;
    return dispatcher;
}

// Events may be queued before this call; they stay queued, and the set is entered here so that
// they get a pass.
void EventDispatcher::init(UpdateList& appUpdates) {
    m_appUpdates = &appUpdates;
    m_appUpdatesAlive = appUpdates.lifeToken();
    if (!m_eventList.empty() || !m_statckEvent.empty()) {
        enterUpdateSet();
    }
}

void EventDispatcher::reset() {
    // Must come before the pointer is dropped, because afterwards the set can no longer be
    // reached.
    if (UpdateList* list = appUpdates()) {
        list->remove(*this);
    }
    m_appUpdates = nullptr;
    m_appUpdatesAlive.reset();
    m_events.clear();
    m_eventList.clear();
    m_statckEvent.clear();
    m_listeners.clear();
}

void EventDispatcher::enterUpdateSet() {
    // Before `init` events only wait; `init` enters the set for them.
    if (UpdateList* list = appUpdates()) {
        list->add(*this);
    }
}

void EventDispatcher::addEvent(const std::string& key, const EventArgs& args) {
    enterUpdateSet();
    // Raising A, B, then A again leaves the order A, B, with A holding its second arguments.
    auto [it, inserted] = m_events.insert_or_assign(key, args.withSlots(kEventSlots));
    if (inserted) {
        m_eventList.push_back(key);
    }
}

void EventDispatcher::addStackEvent(const std::string& key, const EventArgs& args) {
    enterUpdateSet();
    m_statckEvent.emplace_back(key, args.withSlots(kStackEventSlots));
}

// Handlers run unprotected here, so one that throws also keeps the listeners after it from being
// called.
void EventDispatcher::callEvent(const std::string& key, const EventArgs& args) {
    m_listeners.deliver(key, [&](const Handler& handler) { handler(args); });
}

void EventDispatcher::dispatcher(const std::string& key, const Value& value) {
    callEvent(key, {value});
}

void EventDispatcher::addListener(const Identity& listener, std::string key, Handler handler) {
    m_listeners.add(listener, std::move(key), std::move(handler));
}

void EventDispatcher::removeListener(const Identity& listener, const std::string& key) {
    m_listeners.remove(listener, key);
}

void EventDispatcher::removeAllListener(const Identity& listener) {
    m_listeners.removeAll(listener);
}

void EventDispatcher::update(float) {
    // Leaves the set before any handler runs: an event raised by a handler enters it again, and
    // leaving afterwards would undo that and strand the event.
    if (UpdateList* list = appUpdates()) {
        list->remove(*this);
    }
    // What is raised from here on goes to fresh queues and the next pass.
    auto events = std::exchange(m_events, {});
    auto eventList = std::exchange(m_eventList, {});
    auto stackEvents = std::exchange(m_statckEvent, {});

    // Every handler is protected, keyed ones too, so one failure loses no other event.
    auto deliverProtected = [this](const std::string& key, const EventArgs& args) {
        const std::string where = fmt::format("event \"{}\"", key);
        m_listeners.deliver(key,
                            [&](const Handler& handler) { protectedCallIn(where, [&] { handler(args); }); });
    };
    for (const std::string& key : eventList) {
        // The key is present, since addEvent lists a key only when it inserts it into the map and
        // both are taken together.
        deliverProtected(key, events[key]);
    }
    for (const auto& event : stackEvents) {
        deliverProtected(event.first, event.second);
    }
}

}  // namespace cm

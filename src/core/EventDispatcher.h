#pragma once
// The system's one event bus, and the listener table it shares with the bridge's
// callback registry.
//
// Events are text keys with a few `Value` arguments. `addEvent` queues a key for
// the next delivery pass (once per key per pass, the latest arguments win, first
// raise keeps its place); `addStackEvent` queues every occurrence, delivered after
// the keyed ones; `callEvent` and `dispatcher` deliver at once. The pass runs in
// the application's update set, which the dispatcher enters while events wait.
//
// Listeners are objects (by `Identity`) holding one handler per key. A delivery
// takes the listeners that hold the key at its start and reads each one's handler
// again before its turn, so handlers removed meanwhile are not called, replaced
// ones are called in their new form, and listeners added meanwhile wait for the
// next event. Destroyed listeners are skipped.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/UpdateList.h"
#include "core/Value.h"

namespace cm {

// Arguments of an event; reading past the end gives nil.
class EventArgs {
public:
    EventArgs() = default;
    EventArgs(std::initializer_list<Value> values) : m_values(values) {}
    explicit EventArgs(std::vector<Value> values) : m_values(std::move(values)) {}

    const Value& operator[](size_t index) const;
    size_t size() const { return m_values.size(); }
    const std::vector<Value>& values() const { return m_values; }
    // Cuts or pads with nil to exactly `slots` values.
    EventArgs withSlots(size_t slots) const;

private:
    std::vector<Value> m_values;
};

// listener -> (key -> handler). Handlers run from shared copies, so a handler may
// replace or remove itself while it runs.
template <class Key, class Args>
class ListenerTable {
public:
    using Handler = std::function<void(const Args&)>;

    void add(const Identity& listener, Key key, Handler handler) {
        Entry& entry = m_entries[listener.objectId()];
        entry.token = listener.lifeToken();
        entry.handlers[std::move(key)] = std::make_shared<const Handler>(std::move(handler));
    }

    void remove(const Identity& listener, const Key& key) {
        auto it = m_entries.find(listener.objectId());
        if (it != m_entries.end()) {
            it->second.handlers.erase(key);
        }
    }

    void removeAll(const Identity& listener) { m_entries.erase(listener.objectId()); }

    bool has(const Identity& listener, const Key& key) const {
        auto it = m_entries.find(listener.objectId());
        return it != m_entries.end() && it->second.handlers.count(key) != 0;
    }

    bool hasEntry(const Identity& listener) const { return m_entries.count(listener.objectId()) != 0; }

    void clear() { m_entries.clear(); }

    // Calls `invoke(handler)` for every listener holding `key` now, in the order the
    // listeners were made. Never creates an entry.
    template <class Invoke>
    void deliver(const Key& key, Invoke&& invoke) {
        std::vector<uint64_t> ids;
        for (const auto& [id, entry] : m_entries) {
            if (entry.handlers.count(key) != 0) {
                ids.push_back(id);
            }
        }
        for (uint64_t id : ids) {
            auto it = m_entries.find(id);
            if (it == m_entries.end()) {
                continue;
            }
            if (it->second.token.expired()) {
                m_entries.erase(it);
                continue;
            }
            auto handler = it->second.handlers.find(key);
            if (handler == it->second.handlers.end()) {
                continue;
            }
            const std::shared_ptr<const Handler> held = handler->second;
            invoke(*held);
        }
    }

private:
    struct Entry {
        std::weak_ptr<const void> token;
        std::map<Key, std::shared_ptr<const Handler>> handlers;
    };

    std::map<uint64_t, Entry> m_entries;
};

class EventDispatcher : public Updatable {
public:
    using Handler = std::function<void(const EventArgs&)>;

    // Queued keyed events carry four argument slots, stack events six.
    static constexpr size_t kEventSlots = 4;
    static constexpr size_t kStackEventSlots = 6;

    static EventDispatcher& instance();

    // Binds the dispatcher to the application's update set.
    void init(UpdateList& appUpdates);
    // Empties queues and listeners and forgets the update set (between tests).
    void reset();

    void addEvent(const std::string& key, const EventArgs& args = {});
    void addStackEvent(const std::string& key, const EventArgs& args = {});
    // At once, with the arguments unchanged; a failing handler's error goes to the caller.
    void callEvent(const std::string& key, const EventArgs& args = {});
    void dispatcher(const std::string& key, const Value& value);

    void addListener(const Identity& listener, std::string key, Handler handler);
    void removeListener(const Identity& listener, const std::string& key);
    void removeAllListener(const Identity& listener);
    bool hasListener(const Identity& listener) const { return m_listeners.hasEntry(listener); }

    // The delivery pass; the delta is not used.
    void update(float delta) override;

private:
    void enterUpdateSet();
    // The bound update set while it lives.
    UpdateList* appUpdates() const { return m_appUpdatesAlive.expired() ? nullptr : m_appUpdates; }

    std::map<std::string, EventArgs> m_events;
    std::vector<std::string> m_eventList;
    std::vector<std::pair<std::string, EventArgs>> m_statckEvent;
    ListenerTable<std::string, EventArgs> m_listeners;
    UpdateList* m_appUpdates = nullptr;
    std::weak_ptr<const void> m_appUpdatesAlive;
};

}  // namespace cm

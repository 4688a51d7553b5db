#pragma once
// Touch and mouse input for the engine layer. Listeners are host objects in the
// object table, attached to scene-graph nodes; the dispatcher hands the one
// touch (the mouse's left button, in design coordinates, y up) to them.
//
// Order: listeners attached with priority 0 follow their nodes on screen, the
// topmost first (the reverse of drawing order, global z included); listeners of
// one node in the order attached. Fixed priorities below 0 come before them,
// above 0 after them, lower first. Only listeners whose node is part of the
// running scene take part.
//
// A single-touch listener claims a touch by answering its start with true;
// only a claimant gets the touch's moves and its end. A claim by a swallowing
// listener keeps the touch from every listener after it. A touch the host
// cancels (the window lost it) reaches each claimant as a cancel. All-touches
// listeners see every touch that is not swallowed before them; mouse listeners
// see every press, move, release and scroll. Disabled listeners get nothing.
//
// The dispatcher holds one reference on each attached listener; a listener
// whose node is gone is let go (and so freed) at the next touch start, scroll or prune.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "host/Backend.h"
#include "host/Handle.h"
#include "host/ObjectTable.h"

namespace cm::host {

class Node;

enum class ListenerKind { SingleTouch, AllTouches, Mouse };

class EventListener : public HostObject {
public:
    static constexpr std::string_view kSingleTouchTypeName = "TouchListener";
    static constexpr std::string_view kAllTouchesTypeName = "TouchAllListener";
    static constexpr std::string_view kMouseTypeName = "MouseListener";

    explicit EventListener(ListenerKind kind) : m_kind(kind) {}
    ListenerKind kind() const { return m_kind; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isSwallowTouches() const { return m_swallow; }
    void setSwallowTouches(bool swallow) { m_swallow = swallow; }

private:
    ListenerKind m_kind;
    bool m_enabled = true;
    bool m_swallow = false;
};

struct TouchPoint {
    int id = 0;
    float x = 0;
    float y = 0;
    // Since the touch's previous notice; 0 at its start.
    float dx = 0;
    float dy = 0;
};

enum class MouseEventType { Down, Up, Move, Scroll };

struct MouseNotice {
    MouseEventType type = MouseEventType::Move;
    float x = 0;
    float y = 0;
    float scrollX = 0;
    float scrollY = 0;
    int buttonID = 0;
};

class TouchDispatcher {
public:
    // The answer to a start tells whether the listener claims the touch; it is not read otherwise.
    using SingleTouchNotice = std::function<bool(Handle listener, TouchPhase phase, const TouchPoint& touch)>;
    using AllTouchesNotice =
        std::function<void(Handle listener, TouchPhase phase, const std::vector<TouchPoint>& touches)>;
    using MouseNoticeHandler = std::function<void(Handle listener, const MouseNotice& notice)>;

    explicit TouchDispatcher(ObjectTable& table = ObjectTable::shared()) : m_table(table) {}
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // The dispatcher of the shared object table.
    static TouchDispatcher& shared();

    // A new listener (retain count 1, the caller's until it attaches it).
    Handle createListener(ListenerKind kind);
    // Attaches the listener to the node and takes a reference on it. False (logged) for a handle that
    // names no listener or no node, or a listener attached already.
    bool addListener(Handle listener, Handle node, int priority = 0);
    // Detaches it and lets go of the dispatcher's reference; nothing when it is not attached.
    void removeListener(Handle listener);
    bool isAttached(Handle listener) const;
    size_t listenerCount() const { return m_entries.size(); }

    // The engine layer's entries, set once when it loads.
    void setSingleTouchNotice(SingleTouchNotice notice) { m_single = std::move(notice); }
    void setAllTouchesNotice(AllTouchesNotice notice) { m_all = std::move(notice); }
    void setMouseNotice(MouseNoticeHandler notice) { m_mouse = std::move(notice); }

    // The one touch in design coordinates over the running scene (null: no listener takes part).
    // A start while a touch is down cancels that touch first; moves and ends without one are ignored.
    void dispatchTouch(TouchPhase phase, float x, float y, const Node* runningScene);
    void dispatchScroll(float dx, float dy, const Node* runningScene);

    // Lets go of listeners whose node is gone.
    void prune();
    // Detaches everything and forgets the touch under way (between tests, and when the host stops).
    void clear();

private:
    struct Entry {
        Handle listener;
        Handle node;
        ListenerKind kind = ListenerKind::SingleTouch;
        int priority = 0;
        uint64_t order = 0;
    };

    // The listeners taking part, in dispatch order.
    std::vector<Handle> ordered(const Node* root) const;
    const EventListener* listenerOf(Handle h) const { return m_table.get<EventListener>(h); }
    bool notifySingle(Handle listener, TouchPhase phase, const TouchPoint& touch);
    void notifyAll(Handle listener, TouchPhase phase, const TouchPoint& touch);
    void notifyMouse(const std::vector<Handle>& order, const MouseNotice& notice);
    bool hasKind(ListenerKind kind) const;
    void deliverTouch(TouchPhase phase, const TouchPoint& touch, const Node* root);

    ObjectTable& m_table;
    std::vector<Entry> m_entries;
    uint64_t m_nextOrder = 0;
    SingleTouchNotice m_single;
    AllTouchesNotice m_all;
    MouseNoticeHandler m_mouse;

    bool m_touchDown = false;
    TouchPoint m_touch;
    std::vector<Handle> m_claims;
};

}  // namespace cm::host

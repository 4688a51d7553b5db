/*
 * Hands one touch, and the mouse notices derived from it, to listeners attached to scene nodes.
 * dispatchTouch keeps the touch's state and position, deliverTouch decides who hears it, and
 * ordered ranks the listeners by fixed priority or by where walk finds their nodes. Claims made at
 * a touch's start are kept until its end and decide which single-touch listeners hear the rest.
 * Callbacks may detach or free listeners, so handles are looked up again in the object table
 * instead of keeping pointers across a call.
 */
#include "host/TouchDispatcher.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include <fmt/format.h>

#include "core/Log.h"
#include "host/Node.h"

namespace cm::host {

namespace {

std::string_view typeNameOf(ListenerKind kind) {
    switch (kind) {
        case ListenerKind::SingleTouch:
            return EventListener::kSingleTouchTypeName;
        case ListenerKind::AllTouches:
            return EventListener::kAllTouchesTypeName;
        case ListenerKind::Mouse:
            break;
    }
    return EventListener::kMouseTypeName;
}

// Where a node stands in the walk; global z is kept beside the index and weighed later, in
// ordered.
struct Placed {
    float globalZ;
    size_t drawIndex;
};

// Drawing order: children below z 0, the node, the other children; global z reorders across the tree.
void walk(const Node& node, std::unordered_map<Handle, Placed, HandleHash>& out) {
    const auto& children = node.children();
    // One index runs through both loops, which relies on the children being sorted by local z. A
    // node with children at z -1 and 2 gets index 1, between their 0 and 2.
    size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) {
        walk(*children[i], out);
    }
    out.emplace(node.handle(), Placed{node.globalZOrder(), out.size()});
    for (; i < children.size(); ++i) {
        walk(*children[i], out);
    }
}

}  // namespace

TouchDispatcher::~TouchDispatcher() {
    // The handlers and whatever they captured are destroyed before the listeners are released.
    m_single = nullptr;
    m_all = nullptr;
    m_mouse = nullptr;
    clear();
}

TouchDispatcher& TouchDispatcher::shared() {
    static TouchDispatcher dispatcher;
    return dispatcher;
}

Handle TouchDispatcher::createListener(ListenerKind kind) {
    return m_table.make<EventListener>(typeNameOf(kind), kind);
}

bool TouchDispatcher::addListener(Handle listener, Handle node, int priority) {
    if (!listenerOf(listener)) {
        logError(fmt::format("addListener: handle {} names no listener", listener.value()));
        return false;
    }
    if (!m_table.get<Node>(node)) {
        logError(fmt::format("addListener: handle {} names no node", node.value()));
        return false;
    }
    if (isAttached(listener)) {
        logError(fmt::format("addListener: listener {} is attached already", listener.value()));
        return false;
    }
    // Taken after all the checks, so a refused call leaves the reference count as it was.
    m_table.retain(listener);
    // The kind is copied so that hasKind needs no table lookup. The rising order number settles
    // ties by time of attachment, and a listener attached again goes to the back.
    m_entries.push_back({listener, node, listenerOf(listener)->kind(), priority, ++m_nextOrder});
    return true;
}

void TouchDispatcher::removeListener(Handle listener) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.listener == listener; });
    if (it == m_entries.end()) {
        return;
    }
    // The entry and the claim go before the reference, since the release may free the listener.
    m_entries.erase(it);
    std::erase(m_claims, listener);
    m_table.release(listener);
}

bool TouchDispatcher::isAttached(Handle listener) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.listener == listener; });
}

void TouchDispatcher::prune() {
    // Collected first because removeListener erases from m_entries, which would invalidate the
    // loop over it.
    std::vector<Handle> gone;
    for (const Entry& e : m_entries) {
        if (!m_table.get<Node>(e.node) || !listenerOf(e.listener)) {
            gone.push_back(e.listener);
        }
    }
    for (Handle h : gone) {
        removeListener(h);
    }
}

void TouchDispatcher::clear() {
    // The list is emptied before the first release, so whatever a release sets off finds nothing
    // attached and can't disturb this loop.
    const std::vector<Entry> entries = std::exchange(m_entries, {});
    m_claims.clear();
    m_touchDown = false;
    for (const Entry& e : entries) {
        m_table.release(e.listener);
    }
}

// Walks the whole scene on each call, so the result follows the tree as it is now. Listeners on
// nodes outside it are left out, whatever their priority; a null or stopped root gives an empty
// list.
std::vector<Handle> TouchDispatcher::ordered(const Node* root) const {
    std::vector<Handle> result;
    if (!root || !root->isRunning()) {
        return result;
    }
    std::unordered_map<Handle, Placed, HandleHash> placed;
    walk(*root, placed);

    struct Ranked {
        int band;  // 0 fixed below 0, 1 scene graph, 2 fixed above 0
        int priority;
        float globalZ;
        size_t drawIndex;
        uint64_t order;
        Handle listener;
    };
    std::vector<Ranked> ranked;
    for (const Entry& e : m_entries) {
        auto at = placed.find(e.node);
        if (at == placed.end() || !listenerOf(e.listener)) {
            continue;
        }
        const int band = e.priority < 0 ? 0 : e.priority == 0 ? 1 : 2;
        ranked.push_back({band, e.priority, at->second.globalZ, at->second.drawIndex, e.order, e.listener});
    }
    // Priorities -5, -1, 0, 3 come out in that order, with screen position deciding among the
    // zeros. Order numbers are unique, so no two entries tie and the unstable sort still gives one
    // fixed result.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.band != b.band) {
            return a.band < b.band;
        }
        if (a.band != 1) {
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        }
        // Drawn last is on top: higher global z, then later in the walk.
        if (a.globalZ != b.globalZ) {
            return a.globalZ > b.globalZ;
        }
        return a.drawIndex != b.drawIndex ? a.drawIndex > b.drawIndex : a.order < b.order;
    });
    result.reserve(ranked.size());
    for (const Ranked& r : ranked) {
        result.push_back(r.listener);
    }
    return result;
}

// Without a handler, or when it throws a std::exception, the answer is false, so at a touch's
// start the listener claims nothing. The catch also lets the remaining listeners have their turn.
bool TouchDispatcher::notifySingle(Handle listener, TouchPhase phase, const TouchPoint& touch) {
    if (!m_single) {
        return false;
    }
    try {
        return m_single(listener, phase, touch);
    } catch (const std::exception& e) {
        logError(fmt::format("touch listener {}: {}", listener.value(), e.what()));
        return false;
    }
}

void TouchDispatcher::notifyAll(Handle listener, TouchPhase phase, const TouchPoint& touch) {
    if (!m_all) {
        return;
    }
    try {
        m_all(listener, phase, {touch});
    } catch (const std::exception& e) {
        logError(fmt::format("all-touches listener {}: {}", listener.value(), e.what()));
    }
}

void TouchDispatcher::notifyMouse(const std::vector<Handle>& order, const MouseNotice& notice) {
    if (!m_mouse) {
        return;
    }
    for (Handle h : order) {
        // Looked up at its turn, because an earlier handler may have freed or disabled this
        // listener.
        const EventListener* l = listenerOf(h);
        if (!l || l->kind() != ListenerKind::Mouse || !l->isEnabled()) {
            continue;
        }
        try {
            m_mouse(h, notice);
        } catch (const std::exception& e) {
            logError(fmt::format("mouse listener {}: {}", h.value(), e.what()));
        }
    }
}

// Looks at attached entries alone, without asking whether they are enabled or in the scene; a
// cheap test that spares the walk in ordered.
bool TouchDispatcher::hasKind(ListenerKind kind) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.kind == kind; });
}

void TouchDispatcher::deliverTouch(TouchPhase phase, const TouchPoint& touch, const Node* root) {
    const bool starting = phase == TouchPhase::Began;
    // The claims as they stood when this notice began: a claimant that lets go meanwhile still ends.
    const std::vector<Handle> claims = std::exchange(m_claims, starting ? std::vector<Handle>{} : m_claims);
    std::vector<Handle> order;
    // All-touches listeners need the full order, since a swallowing claimant may stand before
    // them. Without any, a move or end goes straight to the claimants and the scene isn't walked.
    if (starting || hasKind(ListenerKind::AllTouches)) {
        order = ordered(root);
        // A claimant whose node has left the scene since its start still hears the rest of its touch.
        for (Handle h : claims) {
            if (std::find(order.begin(), order.end(), h) == order.end()) {
                order.push_back(h);
            }
        }
    } else {
        // Only claimants take part, in the order they claimed.
        order = claims;
    }
    for (Handle h : order) {
        const EventListener* l = listenerOf(h);
        if (!l || !l->isEnabled()) {
            continue;
        }
        if (l->kind() == ListenerKind::AllTouches) {
            notifyAll(h, phase, touch);
            continue;
        }
        if (l->kind() != ListenerKind::SingleTouch) {
            continue;
        }
        // A single-touch listener that declines the start, or hears of a move it never claimed,
        // leaves through `continue` and so skips the swallow test: swallowing takes a claim.
        if (starting) {
            if (!notifySingle(h, phase, touch)) {
                continue;
            }
            m_claims.push_back(h);
        } else if (std::find(claims.begin(), claims.end(), h) != claims.end()) {
            notifySingle(h, phase, touch);
        } else {
            continue;
        }
        // Looked up again because the callback may have freed the listener or changed its setting.
        // Stopping here also keeps moves and ends from all-touches listeners further back.
        if (const EventListener* now = listenerOf(h); now && now->isSwallowTouches()) {
            break;
        }
    }
    // Any phase but a start or a move finishes the touch, and its claims with it.
    if (!starting && phase != TouchPhase::Moved) {
        m_claims.clear();
    }
}

void TouchDispatcher::dispatchTouch(TouchPhase phase, float x, float y, const Node* runningScene) {
    ObjectTable::CallbackScope scope(m_table);
    if (phase == TouchPhase::Began) {
        prune();
    }
    // The nested call leaves m_touchDown false, so it goes no deeper. It uses the last known
    // position, which makes its dx and dy 0, and mouse listeners get a release from it as well.
    if (phase == TouchPhase::Began && m_touchDown) {
        // The backend lost the touch's end: the claimants get a cancel before the new start.
        dispatchTouch(TouchPhase::Cancelled, m_touch.x, m_touch.y, runningScene);
    }
    // Returning here also means that mouse listeners hear no moves while no touch is down.
    if (phase != TouchPhase::Began && !m_touchDown) {
        return;
    }
    TouchPoint touch{m_touch.id, x, y, 0, 0};
    if (phase == TouchPhase::Began) {
        touch.id = 0;
    } else {
        // From (100, 50) to (103, 48) the change is 3, -2.
        touch.dx = x - m_touch.x;
        touch.dy = y - m_touch.y;
    }
    // Stored before delivery, so a listener that calls back into the dispatcher meets the new
    // position and state.
    m_touch = touch;
    m_touchDown = phase == TouchPhase::Began || phase == TouchPhase::Moved;

    deliverTouch(phase, touch, runningScene);

    // Indexed by the phase's numeric value, so the entries must follow the order of TouchPhase;
    // its last two phases both count as a release.
    static constexpr MouseEventType kMouse[] = {MouseEventType::Down, MouseEventType::Move,
                                                MouseEventType::Up, MouseEventType::Up};
    if (hasKind(ListenerKind::Mouse)) {
        // Ordered afresh because the touch's listeners may have changed the scene. Swallowing has
        // no effect on mouse notices.
        notifyMouse(ordered(runningScene), MouseNotice{kMouse[static_cast<int>(phase)], x, y, 0, 0, 0});
    }
}

void TouchDispatcher::dispatchScroll(float dx, float dy, const Node* runningScene) {
    ObjectTable::CallbackScope scope(m_table);
    prune();
    // A scroll brings no position of its own, so it reports the last touch's, even after that
    // touch has ended.
    notifyMouse(ordered(runningScene), MouseNotice{MouseEventType::Scroll, m_touch.x, m_touch.y, dx, dy, 0});
}

}  // namespace cm::host

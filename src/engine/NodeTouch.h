#pragma once
// The touch family of nodes: touch records bound to a node (setTouch) or
// attached unbound (setTouchForMask, addTouchListener), and any listener
// attached to a node. Listeners follow their nodes on screen, the topmost
// first, unless given a fixed priority (host/TouchDispatcher.h).

#include <memory>

#include "engine/TouchRecord.h"

namespace cm {

class Node;

// A node class that scrolls its content by touch (scroll, list and page views) derives from this, so
// that records inside it (isContainer) tell a drag from a click.
class TouchContainer {
public:
    static constexpr bool IsContainer = true;
    virtual ~TouchContainer() = default;
    // Whether the container scrolls by touch.
    virtual bool isTouchEnabled() const = 0;
};

// Binds the record to the node, attaches its listener and keeps it as the node's touch. Throws
// std::runtime_error "could not set touch again" on the desktop when the node has one already (phones
// attach the new one as well), and the node's path ("name<-parent<-...") for a node under 5 units
// with no size node, no child "bg" or "normal", and no rect or getRect.
Ref<TouchRecord> setTouch(Node& node, Ref<TouchRecord> touch);
// setTouch with a record of only these two fields.
Ref<TouchRecord> setTouchEnded(Node& node, TouchRecord::PointCallback onEnded,
                               const Ref<Node>& sizeNode = nullptr);
// Attach the record unbound; the two are one operation.
Ref<TouchRecord> setTouchForMask(Node& node, Ref<TouchRecord> touch);
Ref<TouchRecord> addTouchListener(Node& node, Ref<TouchRecord> touch);
// The node's bound record (its m_touch), or null.
Ref<TouchRecord> getTouch(const Node& node);

// Attaches a listener made by TouchListener, TouchAllListener or MouseListener; priority 0 orders it by
// its node on screen. The host holds it from then. A dead node or listener is logged and nothing changes.
void addEventListener(Node& node, Wrapper& listener, int priority = 0);
// Detaches it (and so frees it), unless its handle is 0 already.
void removeEventListener(Node& node, Wrapper& listener);

}  // namespace cm

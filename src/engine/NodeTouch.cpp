/*
 * Binds touch records to nodes and attaches listeners to the host's touch dispatcher. setTouch
 * fills in a record's defaults, has a listener made for it, attaches that and files the record
 * under the node's id, where getTouch finds it. The table holds weak references, so it keeps no
 * record alive. The mask variant shares the attaching step but skips the defaults and the table.
 * Attaching hands the listener's initial reference over to the dispatcher.
 */
#include "engine/NodeTouch.h"

#include <map>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "core/Log.h"
#include "core/NativeCall.h"
#include "engine/Node.h"
#include "engine/TouchListener.h"
#include "host/TouchDispatcher.h"

namespace cm {

namespace {

// Node identity -> its bound record. The record lives as long as its listener (the registry holds it),
// the listener as long as the node.
std::map<uint64_t, std::weak_ptr<TouchRecord>>& boundRecords() {
    static std::map<uint64_t, std::weak_ptr<TouchRecord>> records;
    return records;
}

constexpr double kTinySize = 5;

// Builds the path from the node outwards: a node "icon" in "panel" in "scene" gives
// "icon<-panel<-scene".
std::string nodePath(const Node& node) {
    std::string path = node.getName();
    for (Ref<Node> p = node.getParent(); p; p = p->getParent()) {
        path += "<-" + p->getName();
    }
    return path;
}

Ref<Node> sizeNodeFor(Node& node, const TouchRecord& touch) {
    const Size size = node.getContentSize();
    // Both sides must reach the minimum, so a node of 3 by 40 counts as tiny and falls through to
    // its children, "bg" before "normal".
    if (size.width >= kTinySize && size.height >= kTinySize) {
        return node.self();
    }
    for (const char* name : {"bg", "normal"}) {
        if (Ref<Node> c = node.getChildByName(name, true)) {
            return c;
        }
    }
    if (touch.rect || touch.getRect) {
        return node.self();
    }
    throw std::runtime_error(nodePath(node));
}

}  // namespace

Ref<TouchRecord> setTouch(Node& node, Ref<TouchRecord> touch) {
    if (!touch) {
        throw std::invalid_argument("setTouch: no touch record given");
    }
    if (NativeCall::isDesktop() && getTouch(node)) {
        throw std::runtime_error("could not set touch again");
    }
    if (!touch->sound) {
        touch->sound = TouchRecord::kClickSound;
    }
    // A size node the caller chose is kept; one is looked for only if none was given or it is
    // gone. This may throw, and does so before anything is attached.
    if (!touch->sizeNode.lock()) {
        touch->sizeNode = sizeNodeFor(node, *touch);
    }
    touch->node = node.weak_from_this();
    TouchListener::create(touch);
    addEventListener(node, *touch);
    // Expired entries are cleared at each binding, which keeps the table from growing with nodes
    // that are gone.
    std::erase_if(boundRecords(), [](const auto& entry) { return entry.second.expired(); });
    // Replaces an earlier entry, so where a second touch is allowed getTouch reports the newest.
    boundRecords()[node.objectId()] = touch;
    return touch;
}

Ref<TouchRecord> setTouchEnded(Node& node, TouchRecord::PointCallback onEnded, const Ref<Node>& sizeNode) {
    Ref<TouchRecord> touch = TouchRecord::create();
    touch->onEnded = std::move(onEnded);
    touch->sizeNode = sizeNode;
    return setTouch(node, touch);
}

// Leaves no entry in the table, so getTouch does not report the record and it does not block a
// later setTouch.
Ref<TouchRecord> setTouchForMask(Node& node, Ref<TouchRecord> touch) {
    if (!touch) {
        throw std::invalid_argument("setTouchForMask: no touch record given");
    }
    TouchListener::create(touch);
    addEventListener(node, *touch);
    return touch;
}

Ref<TouchRecord> addTouchListener(Node& node, Ref<TouchRecord> touch) {
    return setTouchForMask(node, std::move(touch));
}

Ref<TouchRecord> getTouch(const Node& node) {
    auto it = boundRecords().find(node.objectId());
    if (it == boundRecords().end()) {
        return nullptr;
    }
    Ref<TouchRecord> touch = it->second.lock();
    // Someone may still hold the record after its listener has died, so a successful lock is not
    // enough.
    return touch && touch->alive() ? touch : nullptr;
}

void addEventListener(Node& node, Wrapper& listener, int priority) {
    host::TouchDispatcher& dispatcher = host::TouchDispatcher::shared();
    const host::Handle handle = listener.handle();
    // Returns before the release below: for an attached listener the initial reference was already
    // given up, and another release would take the dispatcher's own.
    if (!listener.alive() || dispatcher.isAttached(handle)) {
        logError(listener.alive() ? "addEventListener: the listener is attached already"
                                  : "addEventListener: the listener is gone");
        return;
    }
    if (!node.alive()) {
        logError("addEventListener: the node is gone");
    } else {
        dispatcher.addListener(handle, node.handle(), priority);
    }
    // The dispatcher's reference takes the place of the one the listener was made with; a listener
    // that could not be attached goes.
    host::ObjectTable::shared().release(handle);
}

void removeEventListener(Node&, Wrapper& listener) {
    if (listener.alive()) {
        host::TouchDispatcher::shared().removeListener(listener.handle());
    }
}

}  // namespace cm

/*
 * Tells whether a record was ever tied to a node, finds its current hit rectangle and passes
 * switches on to its host listener.
 */
#include "engine/TouchRecord.h"

#include "engine/Node.h"
#include "host/TouchDispatcher.h"

namespace cm {

bool TouchRecord::isBound() const {
    // Set once, even when the node is gone since.
    const std::weak_ptr<Node> none;
    // Compares ownership, not lifetime: an expired pointer still differs from one never set, which
    // expired() could not tell apart.
    return node.owner_before(none) || none.owner_before(node);
}

Rect TouchRecord::getTouchRect() {
    if (getRect) {
        return getRect(*this);
    }
    if (Ref<Node> box = sizeNode.lock()) {
        return box->getBoundingBox();
    }
    Ref<Node> bound = node.lock();
    return bound ? bound->getBoundingBox() : Rect();
}

void TouchRecord::setEnabled(bool enabled) {
    if (auto* l = host::ObjectTable::shared().get<host::EventListener>(handle())) {
        l->setEnabled(enabled);
    }
}

void TouchRecord::setSwallowTouches(bool swallow) {
    // Stored even without a live listener, so a later create uses it.
    isSwallow = swallow;
    if (auto* l = host::ObjectTable::shared().get<host::EventListener>(handle())) {
        l->setSwallowTouches(swallow);
    }
}

}  // namespace cm

/*
 * Turns the host's mouse notices into calls on the record registered for the listener's handle.
 * One callback serves the listeners: it finds the record and hands it the notice, which fills the
 * fields and then runs the matching operation. The previous place is shared by the records, so
 * movement carries over from one listener to another.
 */
#include "engine/MouseListener.h"

#include <optional>
#include <string>

#include "core/Log.h"
#include "core/Vec.h"
#include "engine/ObjectRegistry.h"
#include "host/TouchDispatcher.h"

namespace cm {

namespace {

std::optional<XY>& previousPlace() {
    static std::optional<XY> place;
    return place;
}

}  // namespace

Ref<MouseListener> MouseListener::create(Ref<MouseListener> record) {
    if (!record) {
        record = std::make_shared<MouseListener>();
    }
    const host::Handle handle = host::TouchDispatcher::shared().createListener(host::ListenerKind::Mouse);
    registerObject(handle, nullptr, Ref<Wrapper>(record));
    return record;
}

void MouseListener::notice(std::string_view eventName, double px, double py, double sx, double sy,
                           int button) {
    x = px;
    y = py;
    scrollX = sx;
    scrollY = sy;
    buttonID = button;
    // A notice at (10, 5) followed by one at (13, 4) gives a delta of (3, -1); a second listener
    // told of that same place then gets (0, 0).
    const XY before = previousPlace().value_or(XY{px, py});
    deltaX = px - before.x;
    deltaY = py - before.y;
    previousPlace() = XY{px, py};
    const Operation* operation = eventName == "onDown"     ? &onDown
                                 : eventName == "onUp"     ? &onUp
                                 : eventName == "onMove"   ? &onMove
                                 : eventName == "onScroll" ? &onScroll
                                                           : nullptr;
    if (!operation) {
        logError("MouseListener: no mouse operation \"" + std::string(eventName) + "\"");
        return;
    }
    if (*operation) {
        // The copy keeps the running function alive if the handler replaces or clears its own
        // operation.
        const Operation call = *operation;
        call(*this);
    }
}

void MouseListener::resetMovement() {
    previousPlace().reset();
}

void loadMouseListenerModule() {
    host::TouchDispatcher::shared().setMouseNotice([](host::Handle handle, const host::MouseNotice& n) {
        auto it = objectRegistry().find(handle);
        const Ref<MouseListener> mouse =
            it == objectRegistry().end() ? nullptr : std::dynamic_pointer_cast<MouseListener>(it->second);
        if (!mouse) {
            return;
        }
        // The host's notice type is the index here, so the names must stay in the order of its
        // values.
        static constexpr std::string_view kNames[] = {"onDown", "onUp", "onMove", "onScroll"};
        mouse->notice(kNames[static_cast<int>(n.type)], n.x, n.y, n.scrollX, n.scrollY, n.buttonID);
    });
}

}  // namespace cm

/*
 * Links the host's multi-touch listeners to their callback records through the object registry.
 * create files a record under a new listener's handle, and the notice handler installed by the
 * load function finds it again by that handle, copies the points into entries and runs the
 * callback for the phase. Notices reach no record until the load function has run.
 */
#include "engine/TouchAllListener.h"

#include "engine/ObjectRegistry.h"
#include "host/TouchDispatcher.h"

namespace cm {

Ref<TouchAllRecord> TouchAllListener::create(const Ref<TouchAllRecord>& touch) {
    const host::Handle handle =
        host::TouchDispatcher::shared().createListener(host::ListenerKind::AllTouches);
    registerObject(handle, nullptr, Ref<Wrapper>(touch));
    return touch;
}

void loadTouchAllListenerModule() {
    host::TouchDispatcher::shared().setAllTouchesNotice([](host::Handle handle, host::TouchPhase phase,
                                                           const std::vector<host::TouchPoint>& points) {
        auto it = objectRegistry().find(handle);
        // This strong reference keeps the record alive while its callback runs. A handle that is
        // unknown, or whose wrapper is of another type, gives null and the notice is dropped.
        const Ref<TouchAllRecord> touch =
            it == objectRegistry().end() ? nullptr : std::dynamic_pointer_cast<TouchAllRecord>(it->second);
        if (!touch) {
            return;
        }
        std::vector<TouchEntry> touches;
        touches.reserve(points.size());
        for (const host::TouchPoint& p : points) {
            touches.push_back({p.id, p.x, p.y, p.dx, p.dy});
        }
        // A pointer into the record, so an unset callback costs no copy.
        const TouchAllRecord::Callback* callback = nullptr;
        switch (phase) {
            case host::TouchPhase::Began:
                callback = &touch->onBegan;
                break;
            case host::TouchPhase::Moved:
                callback = &touch->onMoved;
                break;
            case host::TouchPhase::Ended:
                callback = &touch->onEnded;
                break;
            case host::TouchPhase::Cancelled:
                callback = &touch->onCanceled;
                break;
        }
        if (*callback) {
            // A copy: the callback may replace itself.
            const TouchAllRecord::Callback call = *callback;
            call(*touch, touches);
        }
    });
}

}  // namespace cm

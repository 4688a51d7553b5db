/*
 * Drives a touch record through one touch: began decides whether to claim it, moved may turn it
 * into a drag, and ended or cancelled undoes the press feedback and picks the final callback. The
 * record carries all state between these steps, such as the start point, the drag flag and the hit
 * rectangle. create must register the record under its listener's handle first, because each host
 * notice finds its record that way. Bound records get hit tests and feedback; unbound ones mostly
 * pass the raw events on.
 */
#include "engine/TouchListener.h"

#include <utility>

#include "core/Log.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/NodeTouch.h"
#include "engine/ObjectRegistry.h"
#include "engine/SceneManager.h"
#include "host/HostApp.h"
#include "host/SceneGraph.h"
#include "host/TouchDispatcher.h"

namespace cm {

namespace {

void setPressed(TouchRecord& touch, Node& node, bool pressed) {
    if (touch.isScale) {
        const double sx = touch.normalScaleX.value_or(1);
        const double sy = touch.normalScaleY.value_or(1);
        // The scale is set from the stored normal scale and not from the current one, so repeated
        // calls do not add up: with normal 1 and delta 0.05, pressed is 1.05 and released is
        // exactly 1.
        const double d = pressed ? touch.deltaScale : 0;
        node.setScale(sx + d, sy + d);
    }
    if (touch.isAlpha) {
        node.setOpacity(pressed ? TouchRecord::kPressOpacity : TouchRecord::kNormalOpacity);
    }
}

void releasePress(TouchRecord& touch) {
    // The node may be gone before the touch ends; there is then no feedback to undo.
    if (Ref<Node> node = touch.node.lock()) {
        setPressed(touch, *node, false);
    }
}

bool isLocked(const TouchRecord& touch) {
    if (touch.isIgnoreLock) {
        return false;
    }
    Ref<SceneNode> scene = touch.m_scene.lock();
    // A record whose scene is gone, or that was made without one, counts as unlocked. The lock is
    // read only when a touch begins, so a touch already claimed runs on to its end.
    return scene && scene->m_lockTouch > 0;
}

// The nearest container among the node and its ancestors.
std::pair<Ref<Node>, const TouchContainer*> nearestContainer(const Ref<Node>& node) {
    for (Ref<Node> n = node; n; n = n->getParent()) {
        if (const auto* container = dynamic_cast<const TouchContainer*>(n.get())) {
            return {n, container};
        }
    }
    return {nullptr, nullptr};
}

Ref<TouchRecord> recordOf(host::Handle handle) {
    auto it = objectRegistry().find(handle);
    // The registry holds wrappers of other types too, hence the checked cast.
    return it == objectRegistry().end() ? nullptr : std::dynamic_pointer_cast<TouchRecord>(it->second);
}

}  // namespace

Ref<TouchRecord> TouchListener::create(const Ref<TouchRecord>& touch) {
    const host::Handle handle =
        host::TouchDispatcher::shared().createListener(host::ListenerKind::SingleTouch);
    touch->m_scene = g_scene();
    if (touch->isBound()) {
        if (Ref<Node> node = touch->node.lock()) {
            if (touch->normalScaleX.has_value() != touch->normalScaleY.has_value()) {
                logError(
                    "TouchListener: normalScaleX and normalScaleY go together; the missing one is the "
                    "node's");
            }
            // The normal scale is taken before any press, so a release has the unpressed value to
            // go back to.
            touch->normalScaleX = touch->normalScaleX.value_or(node->getScaleX());
            touch->normalScaleY = touch->normalScaleY.value_or(node->getScaleY());
        }
        if (!touch->rect) {
            touch->rect = touch->getTouchRect();
        }
        if (touch->isContainer) {
            // Scrolling moves the node, so its rectangle must be measured afresh for each touch.
            // Swallowing defaults to off so that listeners below can receive the touch too.
            touch->isDynamic = true;
            touch->isSwallow = touch->isSwallow.value_or(false);
        }
    }
    registerObject(handle, nullptr, Ref<Wrapper>(touch));
    if (auto* listener = host::ObjectTable::shared().get<host::EventListener>(handle)) {
        listener->setSwallowTouches(touch->isSwallow.value_or(true));
    }
    touch->location = Vec();
    touch->deltaXY = Vec();
    return touch;
}

bool TouchListener::onBegan(TouchRecord& touch, float x, float y, int id) {
    // Location and id are written before any check, so even a refused touch changes them.
    touch.location = Vec(x, y);
    touch.touchID = id;
    if (isLocked(touch) || !touch.isEnabled) {
        return false;
    }
    if (!touch.isBound()) {
        // An unbound record without onBegan claims the touch.
        return !touch.onBegan || touch.onBegan(touch, touch.location);
    }
    Ref<Node> node = touch.node.lock();
    if (!node || !node->isRootVisible()) {
        return false;
    }
    if (!touch.rect || touch.isDynamic) {
        touch.rect = touch.getTouchRect();
    }
    if (touch.isContainer) {
        auto [containerNode, container] = nearestContainer(node);
        if (!container) {
            logError("TouchListener: isContainer is set on a node with no container around it");
        } else {
            // Drag detection applies only while the container itself accepts touches.
            touch.isCheckMoving = container->isTouchEnabled();
            touch.containerRect = containerNode->getBoundingBox();
            // A node scrolled out of its container can still have a hit rectangle there; this test
            // keeps it from being pressed outside the container's box.
            if (!touch.containerRect.isContainsPoint(touch.location)) {
                return false;
            }
            touch.startX = x;
            touch.startY = y;
        }
    }
    if (!touch.rect->isContainsPoint(touch.location)) {
        return false;
    }
    // canTouch and onBegan both run before the press feedback, so a refusal by either leaves the
    // node's look unchanged.
    if (touch.canTouch && !touch.canTouch(touch, touch.location)) {
        return false;
    }
    if (touch.onBegan && !touch.onBegan(touch, touch.location)) {
        return false;
    }
    setPressed(touch, *node, true);
    return true;
}

void TouchListener::onMoved(TouchRecord& touch, float x, float y, float dx, float dy, int id) {
    touch.location = Vec(x, y);
    touch.deltaXY = Vec(dx, dy);
    touch.touchID = id;
    if (touch.isBound() && touch.isCheckMoving) {
        const double mx = x - touch.startX;
        const double my = y - touch.startY;
        // Compares squared distances to spare a root. A move of (9, 12) gives 225 and is still a
        // click; (9, 13) gives 250 and is a drag. The flag stays set even if the finger returns to
        // the start.
        if (mx * mx + my * my > TouchRecord::kDragCancelSquared) {
            releasePress(touch);
            touch.isMoving = true;
        }
    }
    // onMoved runs after a drag was detected as well, and can read isMoving.
    if (touch.onMoved) {
        touch.onMoved(touch, touch.deltaXY, touch.location);
    }
}

void TouchListener::onEnded(TouchRecord& touch, float x, float y, int id) {
    touch.location = Vec(x, y);
    touch.touchID = id;
    if (!touch.isBound()) {
        if (touch.onEnded) {
            touch.onEnded(touch, touch.location);
        }
        return;
    }
    // The press is undone before the rectangle is recomputed, so a box that depends on the node's
    // scale is measured at its normal size.
    releasePress(touch);
    if (touch.isDynamic) {
        touch.rect = touch.getTouchRect();
    }
    // The drag is tested first: a touch that moved too far ends in onCanceled even when it is
    // lifted inside the rectangle.
    if (touch.isMoving) {
        touch.isMoving = false;
        if (touch.onCanceled) {
            touch.onCanceled(touch, touch.location);
        }
    } else if (touch.rect && touch.rect->isContainsPoint(touch.location)) {
        if (touch.onEnded) {
            touch.onEnded(touch, touch.location);
            // The sound follows onEnded and plays only when that callback is set. It is read after
            // the call, so the callback can change or clear it.
            if (touch.sound && !touch.sound->empty()) {
                Audio::getInstance().playEffect(*touch.sound);
            }
        }
    } else if (touch.onCanceled) {
        touch.onCanceled(touch, touch.location);
    }
}

void TouchListener::onCancelled(TouchRecord& touch, float x, float y, int id) {
    touch.location = Vec(x, y);
    touch.touchID = id;
    if (touch.isBound()) {
        releasePress(touch);
        // onBegan does not reset the drag flag, so it must be cleared here or the next touch would
        // end as a drag.
        touch.isMoving = false;
    }
    if (touch.onCanceled) {
        touch.onCanceled(touch, touch.location);
    }
}

void loadTouchListenerModule() {
    host::TouchDispatcher& dispatcher = host::TouchDispatcher::shared();
    dispatcher.setSingleTouchNotice(
        [](host::Handle handle, host::TouchPhase phase, const host::TouchPoint& t) {
            // Held for the notice: a callback may drop every other holder.
            const Ref<TouchRecord> touch = recordOf(handle);
            if (!touch) {
                return false;
            }
            switch (phase) {
                case host::TouchPhase::Began:
                    // Only the answer to a began notice carries a decision; the other phases
                    // return false.
                    return TouchListener::onBegan(*touch, t.x, t.y, t.id);
                case host::TouchPhase::Moved:
                    TouchListener::onMoved(*touch, t.x, t.y, t.dx, t.dy, t.id);
                    break;
                case host::TouchPhase::Ended:
                    TouchListener::onEnded(*touch, t.x, t.y, t.id);
                    break;
                case host::TouchPhase::Cancelled:
                    TouchListener::onCancelled(*touch, t.x, t.y, t.id);
                    break;
            }
            return false;
        });
    host::HostApp& app = host::HostApp::instance();
    app.setTouchHandler([](host::TouchPhase phase, float x, float y) {
        // The running scene is asked for at each event, so touches follow a scene change without a
        // new handler.
        host::TouchDispatcher::shared().dispatchTouch(phase, x, y,
                                                      Director::getInstance().sceneGraph().runningScene());
    });
    app.setScrollHandler([](float dx, float dy) {
        host::TouchDispatcher::shared().dispatchScroll(dx, dy,
                                                       Director::getInstance().sceneGraph().runningScene());
    });
}

}  // namespace cm

#pragma once
// The options and callbacks of one touch listener, filled by the caller and
// handed to a node: bound (setTouch: hit rectangle, press feedback, click or
// cancel, click sound) or unbound (setTouchForMask, addTouchListener: the raw
// callbacks; with none at all it claims and swallows every touch). The record
// is the wrapper of its host listener: its handle turns 0 when the host frees
// the listener. See engine/NodeTouch.h and engine/TouchListener.h.

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "core/Rect.h"
#include "core/Vec.h"
#include "engine/Wrapper.h"

namespace cm {

class Node;
class SceneNode;
class TouchRecord;

// onBegan: a callback that returns nothing accepts the touch; one that returns a bool refuses it with false.
class BeganCallback {
public:
    BeganCallback() = default;
    template <class F>
    requires std::invocable<F&, TouchRecord&, const Vec&> BeganCallback(
        F f) {  // NOLINT: converts like std::function
        if constexpr (std::is_void_v<std::invoke_result_t<F&, TouchRecord&, const Vec&>>) {
            m_fn = [f = std::move(f)](TouchRecord& touch, const Vec& point) mutable {
                f(touch, point);
                return true;
            };
        } else {
            m_fn = [f = std::move(f)](TouchRecord& touch, const Vec& point) mutable {
                return static_cast<bool>(f(touch, point));
            };
        }
    }
    explicit operator bool() const { return static_cast<bool>(m_fn); }
    bool operator()(TouchRecord& touch, const Vec& point) const { return m_fn(touch, point); }

private:
    std::function<bool(TouchRecord&, const Vec&)> m_fn;
};

class TouchRecord : public Wrapper, public std::enable_shared_from_this<TouchRecord> {
public:
    using PointCallback = std::function<void(TouchRecord&, const Vec& point)>;

    static constexpr double kDeltaScale = 0.05;
    static constexpr int kPressOpacity = 200;
    static constexpr int kNormalOpacity = 255;
    // A container drag beyond 15 units (squared distance above 225) is a cancel.
    static constexpr double kDragCancelSquared = 225;
    static constexpr const char* kClickSound = "button.mp3";

    static Ref<TouchRecord> create() { return std::make_shared<TouchRecord>(); }

    // ---- Options
    // Set by setTouch; unbound records have none.
    std::weak_ptr<Node> node;
    // The node whose bounding box is the hit rectangle (setTouch chooses one when none is given).
    std::weak_ptr<Node> sizeNode;
    // Gives the hit rectangle in place of the size node's box.
    std::function<Rect(TouchRecord&)> getRect;
    // Computed when the listener is made (bound records), unless given.
    std::optional<Rect> rect;
    // Recompute the hit rectangle at every touch start and end; on for containers.
    bool isDynamic = false;
    // The node lies inside a scrolling container.
    bool isContainer = false;
    // False refuses every touch.
    bool isEnabled = true;
    bool isIgnoreLock = false;
    // Press feedback by scale and by opacity.
    bool isScale = true;
    bool isAlpha = true;
    double deltaScale = kDeltaScale;
    // The scale shown when not pressed; both or neither; by default the node's when the listener is made.
    std::optional<double> normalScaleX;
    std::optional<double> normalScaleY;
    // A claimed touch does not reach the listeners below; unset: on, off for containers.
    std::optional<bool> isSwallow;
    // The click sound's file name; an empty text for none. Unset: "button.mp3" with setTouch, none otherwise.
    std::optional<std::string> sound;
    // False refuses a touch that starts inside the hit rectangle.
    std::function<bool(TouchRecord&, const Vec& point)> canTouch;
    BeganCallback onBegan;
    std::function<void(TouchRecord&, const Vec& deltaXY, const Vec& location)> onMoved;
    // A click (bound) or the touch's end (unbound).
    PointCallback onEnded;
    // The touch ended without a click, or the host cancelled it.
    PointCallback onCanceled;

    // ---- Set by the listener
    // The latest touch location in scene coordinates, updated in place by every notice; it is the point
    // handed to the callbacks, so a callback that keeps it copies it.
    Vec location;
    Vec deltaXY;
    int touchID = 0;
    // The running scene when the listener was made; its touch-lock count governs the record.
    std::weak_ptr<SceneNode> m_scene;
    // Working state of bound records.
    bool isMoving = false;
    bool isCheckMoving = false;
    double startX = 0;
    double startY = 0;
    Rect containerRect;

    bool isBound() const;
    // getRect's result when given, else the bounding box of the size node (the node when that is gone).
    Rect getTouchRect();
    // The host listener's switches; a freed listener (handle 0) ignores them.
    void setEnabled(bool enabled);
    void setSwallowTouches(bool swallow);
};

}  // namespace cm

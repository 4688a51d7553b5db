#pragma once
// Engine actions built by name over the host's actions: screens write an
// animation as nested calls, Sequence(ScaleTo(0.25, 1.3, "BackOut"),
// DelayTime(1), CallFunc(f)), and run it on a node (engine/NodeAnimation.h).
//
// The move, scale, rotate, size and number constructors take an optional last
// ease name from the table `Ease` (33 names, "BackOut", "SineIn", ...), which
// wraps the action in that ease; names do not combine. An unknown name is
// logged and the action keeps its plain timing.
//
// Durations in seconds, positions in the parent's space, angles in degrees
// (the host's rotation, clockwise), opacities and colour channels 0..255.

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/Vec.h"
#include "engine/Wrapper.h"
#include "host/Handle.h"

namespace cm {

// One reference on a host action (on the shared object table); copies share the action.
class HostAction {
public:
    HostAction() = default;
    // Takes over one reference the caller holds.
    static HostAction adopt(host::Handle handle);
    HostAction(const HostAction& other);
    HostAction(HostAction&& other) noexcept;
    HostAction& operator=(HostAction other) noexcept;
    ~HostAction();

    host::Handle handle() const { return m_handle; }
    explicit operator bool() const { return !m_handle.isNull(); }
    friend bool operator==(const HostAction& a, const HostAction& b) { return a.m_handle == b.m_handle; }

private:
    explicit HostAction(host::Handle handle) : m_handle(handle) {}
    host::Handle m_handle;
};

// The path of the Bezier actions: the end and the two control points.
struct BezierConfig {
    Vec endPosition;
    Vec controlPoint1;
    Vec controlPoint2;
};

// The ease names and their wrappers.
struct Ease {
    static const std::array<std::string_view, 33>& names();
    static bool contains(std::string_view name);
    // The action inside the host's ease of that name; an unknown name is logged and gives the action.
    static HostAction wrap(std::string_view name, const HostAction& action);
};

// ---- With an optional ease name

HostAction MoveBy(double duration, double x, double y, std::string_view ease = {});
HostAction MoveTo(double duration, double x, double y, std::string_view ease = {});
HostAction ScaleTo(double duration, double scale, std::string_view ease = {});
HostAction ScaleXYTo(double duration, double scaleX, double scaleY, std::string_view ease = {});
HostAction ScaleBy(double duration, double scale, std::string_view ease = {});
HostAction RotateTo(double duration, double angle, std::string_view ease = {});
HostAction RotateBy(double duration, double angle, std::string_view ease = {});
HostAction SizeTo(double duration, double width, double height, std::string_view ease = {});
// Counts the number the label running it shows (its whole part).
HostAction LabelNumTo(double duration, double from, double to, std::string_view ease = {});
// Calls the function with the value at every step; the last call has `to`.
HostAction NumberTo(double duration, double from, double to, std::function<void(double)> update,
                    std::string_view ease = {});

// ---- The arguments go to the host unchanged

// Calls the function when reached; a thrown error is logged.
HostAction CallFunc(std::function<void()> fn);
// The same, for a function of an owner that the action must not keep alive: it holds the owner
// weakly and skips the call once the owner is gone or dead.
template <class T>
HostAction CallFunc(const Ref<T>& owner, std::function<void(T&)> fn) {
    return CallFunc([weak = std::weak_ptr<T>(owner), fn = std::move(fn)] {
        if (Ref<T> o = weak.lock(); o && o->alive()) {
            fn(*o);
        }
    });
}
// One or more actions; an empty list or a null action is logged (and left out).
HostAction Sequence(const std::vector<HostAction>& actions);
HostAction Spawn(const std::vector<HostAction>& actions);
template <class... More>
HostAction Sequence(const HostAction& first, const More&... more) {
    return Sequence(std::vector<HostAction>{first, more...});
}
template <class... More>
HostAction Spawn(const HostAction& first, const More&... more) {
    return Spawn(std::vector<HostAction>{first, more...});
}
HostAction DelayTime(double duration);
HostAction Repeat(const HostAction& action, int count);
HostAction RepeatForever(const HostAction& action);
HostAction FadeTo(double duration, int opacity);
HostAction FadeIn(double duration);
HostAction FadeOut(double duration);
// Screens hand a jump an ease name as well; it eases the jump.
HostAction JumpTo(double duration, double x, double y, double height, int jumps, std::string_view ease = {});
HostAction JumpBy(double duration, double x, double y, double height, int jumps, std::string_view ease = {});
HostAction BezierTo(double duration, const BezierConfig& config);
HostAction BezierBy(double duration, const BezierConfig& config);
HostAction Blink(double duration, int count);
HostAction Hide();
HostAction Show();
HostAction TintTo(double duration, int r, int g, int b);
HostAction TintBy(double duration, int r, int g, int b);
// Removes the node that runs it from its parent.
HostAction RemoveAction();

// A horizontal shake of 0.4 s that ends where it started.
HostAction ShakeAction();

}  // namespace cm

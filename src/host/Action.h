#pragma once
// Host actions: timed changes of a scene-graph node (move, scale, rotate, size,
// fade, tint, blink, show and hide, jump, Bezier), delays, calls, removal of
// the node, number count-ups, and the groups (sequence, spawn, repeat, repeat
// forever) and ease wrappers over them. Every action is an object of the host
// object table, named by a handle; groups and eases hold one reference on each
// action inside them.
//
// An action names its node by handle and looks it up on each step, so one that
// outlives its node changes nothing. Start values are taken when the action
// starts on its node (a group's later members when they are reached).
//
// Sections: the base, node changes, instant actions, count-ups, groups, ease.

#include <cstdint>
#include <functional>
#include <vector>

#include "host/Geometry.h"
#include "host/Handle.h"
#include "host/ObjectTable.h"

namespace cm::host {

class Node;

// ---- The base

class Action : public HostObject {
public:
    static constexpr std::string_view kTypeName = "Action";

    ~Action() override = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    ObjectTable& table() const { return m_table; }
    // Seconds; 0 for an instant action, infinite for one that never ends.
    float duration() const { return m_duration; }
    Handle target() const { return m_target; }
    // The node it runs on, or nullptr when none or gone.
    Node* targetNode() const;

    // Starts (again) on a node: progress back to 0, start values taken now.
    virtual void startWithTarget(Handle target);
    // Advances by `delta` seconds; returns the part of it left over after the action ended (0 while
    // it runs).
    virtual float step(float delta);
    // Leaves the node (after the end, or when stopped early); the action can be started again.
    virtual void stop();
    bool isDone() const { return m_done; }

    // Applies the progress (0 at the start, 1 at the end) to the node.
    virtual void update(float /*progress*/) {}

protected:
    Action(ObjectTable& table, float duration) : m_table(table), m_duration(duration) {}
    // The action of a handle that a group or ease is given; throws std::invalid_argument when it
    // names no action.
    static Action& actionOf(ObjectTable& table, Handle h);
    void setDone(bool done) { m_done = done; }

    template <class T, class... Args>
    static Handle make(ObjectTable& table, Args&&... args) {
        return table.add(std::unique_ptr<HostObject>(new T(table, std::forward<Args>(args)...)), kTypeName);
    }

private:
    ObjectTable& m_table;
    float m_duration;
    float m_elapsed = 0;
    Handle m_target;
    bool m_done = false;
};

// ---- Node changes (over the duration)

class MoveBy : public Action {
public:
    static Handle create(ObjectTable& table, float duration, Vec2 offset);
    void startWithTarget(Handle target) override;
    void update(float progress) override;

protected:
    MoveBy(ObjectTable& table, float duration, Vec2 offset) : Action(table, duration), m_offset(offset) {}
    friend class Action;
    Vec2 m_offset;
    Vec2 m_start;
};

class MoveTo : public MoveBy {
public:
    static Handle create(ObjectTable& table, float duration, Vec2 position);
    void startWithTarget(Handle target) override;

private:
    MoveTo(ObjectTable& table, float duration, Vec2 position)
        : MoveBy(table, duration, {}), m_end(position) {}
    friend class Action;
    Vec2 m_end;
};

class ScaleTo : public Action {
public:
    static Handle create(ObjectTable& table, float duration, float scaleX, float scaleY);
    void startWithTarget(Handle target) override;
    void update(float progress) override;

protected:
    ScaleTo(ObjectTable& table, float duration, float sx, float sy)
        : Action(table, duration), m_endX(sx), m_endY(sy) {}
    friend class Action;
    float m_endX, m_endY;
    float m_startX = 1, m_startY = 1;
};

// Multiplies the scale the node has when it starts.
class ScaleBy : public ScaleTo {
public:
    static Handle create(ObjectTable& table, float duration, float factorX, float factorY);
    void startWithTarget(Handle target) override;

private:
    ScaleBy(ObjectTable& table, float duration, float fx, float fy)
        : ScaleTo(table, duration, 1, 1), m_fx(fx), m_fy(fy) {}
    friend class Action;
    float m_fx, m_fy;
};

// The host's rotation: degrees clockwise. RotateTo ends at exactly the angle given.
class RotateTo : public Action {
public:
    static Handle create(ObjectTable& table, float duration, float degrees);
    void startWithTarget(Handle target) override;
    void update(float progress) override;

protected:
    RotateTo(ObjectTable& table, float duration, float degrees) : Action(table, duration), m_end(degrees) {}
    friend class Action;
    float m_end;
    float m_start = 0;
};

class RotateBy : public RotateTo {
public:
    static Handle create(ObjectTable& table, float duration, float degrees);
    void startWithTarget(Handle target) override;

private:
    RotateBy(ObjectTable& table, float duration, float degrees)
        : RotateTo(table, duration, 0), m_by(degrees) {}
    friend class Action;
    float m_by;
};

class SizeTo : public Action {
public:
    static Handle create(ObjectTable& table, float duration, Size2 size);
    void startWithTarget(Handle target) override;
    void update(float progress) override;

private:
    SizeTo(ObjectTable& table, float duration, Size2 size) : Action(table, duration), m_end(size) {}
    friend class Action;
    Size2 m_end;
    Size2 m_start;
};

// Opacity 0..255; FadeIn is a fade to 255, FadeOut to 0.
class FadeTo : public Action {
public:
    static Handle create(ObjectTable& table, float duration, uint8_t opacity);
    static Handle createFadeIn(ObjectTable& table, float duration) { return create(table, duration, 255); }
    static Handle createFadeOut(ObjectTable& table, float duration) { return create(table, duration, 0); }
    void startWithTarget(Handle target) override;
    void update(float progress) override;

private:
    FadeTo(ObjectTable& table, float duration, uint8_t opacity) : Action(table, duration), m_end(opacity) {}
    friend class Action;
    uint8_t m_end;
    uint8_t m_start = 255;
};

// TintTo goes to the colour; TintBy adds the channel differences (each held in 0..255).
class TintTo : public Action {
public:
    static Handle create(ObjectTable& table, float duration, Color3B color);
    static Handle createBy(ObjectTable& table, float duration, int dr, int dg, int db);
    void startWithTarget(Handle target) override;
    void update(float progress) override;

private:
    TintTo(ObjectTable& table, float duration, bool relative, int r, int g, int b)
        : Action(table, duration), m_relative(relative), m_arg{r, g, b} {}
    friend class Action;
    bool m_relative;
    int m_arg[3];
    int m_start[3] = {255, 255, 255};
    int m_end[3] = {255, 255, 255};
};

// Hides and shows the node `times` times; at the end (or when stopped) its own visibility is back.
class Blink : public Action {
public:
    static Handle create(ObjectTable& table, float duration, int times);
    void startWithTarget(Handle target) override;
    void update(float progress) override;
    void stop() override;

private:
    Blink(ObjectTable& table, float duration, int times) : Action(table, duration), m_times(times) {}
    friend class Action;
    int m_times;
    bool m_wasVisible = true;
};

// `jumps` arcs of the height along the way.
class JumpBy : public Action {
public:
    static Handle create(ObjectTable& table, float duration, Vec2 offset, float height, int jumps);
    static Handle createTo(ObjectTable& table, float duration, Vec2 position, float height, int jumps);
    void startWithTarget(Handle target) override;
    void update(float progress) override;

private:
    JumpBy(ObjectTable& table, float duration, bool absolute, Vec2 arg, float height, int jumps)
        : Action(table, duration), m_absolute(absolute), m_arg(arg), m_height(height), m_jumps(jumps) {}
    friend class Action;
    bool m_absolute;
    Vec2 m_arg;
    float m_height;
    int m_jumps;
    Vec2 m_start;
    Vec2 m_offset;
};

// The cubic curve from the start through the two control points to the end. BezierBy's points are
// offsets from the start; BezierTo's are positions.
struct BezierPoints {
    Vec2 end;
    Vec2 control1;
    Vec2 control2;
};

class BezierBy : public Action {
public:
    static Handle create(ObjectTable& table, float duration, BezierPoints points);
    static Handle createTo(ObjectTable& table, float duration, BezierPoints points);
    void startWithTarget(Handle target) override;
    void update(float progress) override;

private:
    BezierBy(ObjectTable& table, float duration, bool absolute, BezierPoints points)
        : Action(table, duration), m_absolute(absolute), m_arg(points) {}
    friend class Action;
    bool m_absolute;
    BezierPoints m_arg;
    BezierPoints m_rel;
    Vec2 m_start;
};

class DelayTime : public Action {
public:
    static Handle create(ObjectTable& table, float duration);

private:
    DelayTime(ObjectTable& table, float duration) : Action(table, duration) {}
    friend class Action;
};

// ---- Instant actions (done on their first step)

class Show : public Action {
public:
    // Shows (true) or hides (false) the node.
    static Handle create(ObjectTable& table, bool visible);
    void update(float progress) override;

private:
    Show(ObjectTable& table, bool visible) : Action(table, 0), m_visible(visible) {}
    friend class Action;
    bool m_visible;
};

// Calls the function once, inside the table's callback scope (a free it causes waits for the end of
// the frame). A thrown error is logged and the action ends as usual.
class CallFunc : public Action {
public:
    static Handle create(ObjectTable& table, std::function<void()> fn);
    void update(float progress) override;

private:
    CallFunc(ObjectTable& table, std::function<void()> fn) : Action(table, 0), m_fn(std::move(fn)) {}
    friend class Action;
    std::function<void()> m_fn;
};

// Takes the node out of its parent, with clean-up.
class RemoveSelf : public Action {
public:
    static Handle create(ObjectTable& table);
    void update(float progress) override;

private:
    explicit RemoveSelf(ObjectTable& table) : Action(table, 0) {}
    friend class Action;
};

// ---- Count-ups from `from` to `to`

// Calls the function with the value at every step; the last call has `to`. A thrown error is logged.
class NumberTo : public Action {
public:
    static Handle create(ObjectTable& table, float duration, double from, double to,
                         std::function<void(double)> fn);
    void update(float progress) override;

private:
    NumberTo(ObjectTable& table, float duration, double from, double to, std::function<void(double)> fn)
        : Action(table, duration), m_from(from), m_to(to), m_fn(std::move(fn)) {}
    friend class Action;
    double m_from, m_to;
    std::function<void(double)> m_fn;
};

// Shows the whole part of the value as the text of the label it runs on (a node that is no label
// is left alone).
class LabelNumTo : public Action {
public:
    static Handle create(ObjectTable& table, float duration, double from, double to);
    void update(float progress) override;

private:
    LabelNumTo(ObjectTable& table, float duration, double from, double to)
        : Action(table, duration), m_from(from), m_to(to) {}
    friend class Action;
    double m_from, m_to;
};

// ---- Groups and ease. Each holds one reference on each of its members; a member handle that names
// no action throws std::invalid_argument.

class Group : public Action {
public:
    ~Group() override;
    void startWithTarget(Handle target) override;
    void stop() override;

protected:
    Group(ObjectTable& table, std::vector<Handle> members, float duration);
    // A live member (members are held, so only a forced destroy takes one away), or nullptr.
    Action* member(size_t index) const;
    size_t memberCount() const { return m_members.size(); }
    // Starts and stops: the members the group runs now.
    virtual void startMembers(Handle target);
    virtual void stopMembers();

private:
    std::vector<Handle> m_members;
};

// One after another.
class Sequence : public Group {
public:
    static Handle create(ObjectTable& table, const std::vector<Handle>& actions);
    float step(float delta) override;

private:
    using Group::Group;
    friend class Action;
    void startMembers(Handle target) override;
    void stopMembers() override;
    size_t m_index = 0;
    bool m_current = false;
};

// Together; ends when the longest has ended.
class Spawn : public Group {
public:
    static Handle create(ObjectTable& table, const std::vector<Handle>& actions);
    float step(float delta) override;
    void startWithTarget(Handle target) override;

private:
    using Group::Group;
    friend class Action;
    float m_elapsed = 0;
};

// `times` runs in a row (none for 0 or less); RepeatForever never ends. A member that takes no time
// runs once per step.
class Repeat : public Group {
public:
    static Handle create(ObjectTable& table, Handle action, int times);
    static Handle createForever(ObjectTable& table, Handle action);
    void startWithTarget(Handle target) override;
    float step(float delta) override;

private:
    Repeat(ObjectTable& table, Handle action, int times, float duration)
        : Group(table, {action}, duration), m_times(times) {}
    friend class Action;
    int m_times;  // below 0: for ever
    int m_count = 0;
};

// The member's progress runs along an ease curve (host/Ease.h) of the same duration.
class EaseAction : public Group {
public:
    // Throws std::invalid_argument for an unknown curve id or a member that is a group.
    static Handle create(ObjectTable& table, Handle action, int curveId, float period = 0.3f);
    void update(float progress) override;

private:
    EaseAction(ObjectTable& table, Handle action, int curveId, float period, float duration)
        : Group(table, {action}, duration), m_curve(curveId), m_period(period) {}
    friend class Action;
    int m_curve;
    float m_period;
};

}  // namespace cm::host

/*
 * Runs changes over time on nodes that are named by handle. startWithTarget captures the starting
 * values, step spends frame time and turns it into a progress for update, and stop lets go of the
 * target. step returns the time it did not use, which Sequence and Repeat hand to the next run so
 * that nothing is lost at the joints. Groups retain their members and drive them through these
 * same calls. Node changes look their node up afresh at each update, so a target that can't be
 * found is skipped.
 */
#include "host/Action.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "core/Log.h"
#include "host/Ease.h"
#include "host/Label.h"
#include "host/Node.h"

namespace cm::host {

namespace {

// Stands for the length of an endless Repeat; a Sequence or Spawn containing one gets an infinite
// length too.
constexpr float kForever = std::numeric_limits<float>::infinity();
// Bounds the restarts of one step, so that members of tiny length cannot hold the frame.
constexpr int kMaxRestartsPerStep = 10000;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Rounds first and clamps after, so an overshooting curve can't wrap round: 260.4 gives 255 and -3
// gives 0.
uint8_t channel(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// One axis of a cubic Bezier curve whose start is 0, which is why the term for the start is absent
// and the points must be relative to it. With c1 = 0, c2 = 100, end = 100 and t = 0.5 it gives
// 37.5 + 12.5 = 50.
float bezier(float c1, float c2, float end, float t) {
    const float u = 1 - t;
    return 3 * t * u * u * c1 + 3 * t * t * u * c2 + t * t * t * end;
}

}  // namespace

// ---- The base

Node* Action::targetNode() const {
    // Null once stop() has cleared the target, so callers test the result on each use.
    return m_table.get<Node>(m_target);
}

// Throws on a bad handle, so a mistake shows when a group is created and not on a later frame.
Action& Action::actionOf(ObjectTable& table, Handle h) {
    auto* action = table.get<Action>(h);
    if (!action) {
        throw std::invalid_argument(fmt::format("handle {}:{} names no action", h.index, h.generation));
    }
    return *action;
}

// Resets the clock and the done flag, which lets Repeat run the same action again. Overrides call
// this first because targetNode() depends on m_target.
void Action::startWithTarget(Handle target) {
    m_target = target;
    m_elapsed = 0;
    m_done = false;
}

// Returns the unused part of delta: with duration 1, elapsed 0.9 and delta 0.3, the action ends
// and gives back 0.2.
float Action::step(float delta) {
    if (m_done) {
        return delta;
    }
    const float remaining = m_duration - m_elapsed;
    // A length that isn't above zero finishes on the first step and hands back the whole delta.
    if (!(m_duration > 0) || delta >= remaining) {
        m_elapsed = m_duration;
        // Set before update(1), so a callback that steps this action again gets its delta back
        // instead of a second run.
        m_done = true;
        update(1);
        return m_duration > 0 ? delta - remaining : delta;
    }
    m_elapsed += delta;
    update(m_elapsed / m_duration);
    return 0;
}

void Action::stop() {
    m_target = kNullHandle;
}

// ---- Node changes

Handle MoveBy::create(ObjectTable& table, float duration, Vec2 offset) {
    return make<MoveBy>(table, duration, offset);
}

void MoveBy::startWithTarget(Handle target) {
    Action::startWithTarget(target);
    if (Node* node = targetNode()) {
        m_start = node->position();
    }
}

void MoveBy::update(float progress) {
    if (Node* node = targetNode()) {
        // Computed from the start and not added up per frame, so rounding doesn't pile up; a
        // position set from elsewhere during the run is overwritten.
        node->setPosition({m_start.x + m_offset.x * progress, m_start.y + m_offset.y * progress});
    }
}

Handle MoveTo::create(ObjectTable& table, float duration, Vec2 position) {
    return make<MoveTo>(table, duration, position);
}

void MoveTo::startWithTarget(Handle target) {
    MoveBy::startWithTarget(target);
    // The start is unknown until now, so the offset is worked out at each start. A repeat that
    // begins at the end point has a zero offset.
    m_offset = {m_end.x - m_start.x, m_end.y - m_start.y};
}

Handle ScaleTo::create(ObjectTable& table, float duration, float scaleX, float scaleY) {
    return make<ScaleTo>(table, duration, scaleX, scaleY);
}

void ScaleTo::startWithTarget(Handle target) {
    Action::startWithTarget(target);
    if (Node* node = targetNode()) {
        m_startX = node->scaleX();
        m_startY = node->scaleY();
    }
}

void ScaleTo::update(float progress) {
    if (Node* node = targetNode()) {
        node->setScale(lerp(m_startX, m_endX, progress), lerp(m_startY, m_endY, progress));
    }
}

Handle ScaleBy::create(ObjectTable& table, float duration, float factorX, float factorY) {
    return make<ScaleBy>(table, duration, factorX, factorY);
}

// The end follows from the start the base call has just captured, so repeats compound: factor 2
// takes scale 1 to 2 and then to 4.
void ScaleBy::startWithTarget(Handle target) {
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_fx;
    m_endY = m_startY * m_fy;
}

Handle RotateTo::create(ObjectTable& table, float duration, float degrees) {
    return make<RotateTo>(table, duration, degrees);
}

void RotateTo::startWithTarget(Handle target) {
    Action::startWithTarget(target);
    if (Node* node = targetNode()) {
        m_start = node->rotation();
    }
}

void RotateTo::update(float progress) {
    if (Node* node = targetNode()) {
        // Plain interpolation with no shorter way round: from 350 to 10 the node turns back
        // through 340 degrees.
        node->setRotation(lerp(m_start, m_end, progress));
    }
}

Handle RotateBy::create(ObjectTable& table, float duration, float degrees) {
    return make<RotateBy>(table, duration, degrees);
}

// Needs m_start from the base call. Repeating a turn of 90 goes from 0 to 90 and then to 180.
void RotateBy::startWithTarget(Handle target) {
    RotateTo::startWithTarget(target);
    m_end = m_start + m_by;
}

Handle SizeTo::create(ObjectTable& table, float duration, Size2 size) {
    return make<SizeTo>(table, duration, size);
}

void SizeTo::startWithTarget(Handle target) {
    Action::startWithTarget(target);
    if (Node* node = targetNode()) {
        m_start = node->contentSize();
    }
}

void SizeTo::update(float progress) {
    if (Node* node = targetNode()) {
        node->setContentSize(
            {lerp(m_start.width, m_end.width, progress), lerp(m_start.height, m_end.height, progress)});
    }
}

Handle FadeTo::create(ObjectTable& table, float duration, uint8_t opacity) {
    return make<FadeTo>(table, duration, opacity);
}

void FadeTo::startWithTarget(Handle target) {
    Action::startWithTarget(target);
    if (Node* node = targetNode()) {
        m_start = node->opacity();
    }
}

void FadeTo::update(float progress) {
    if (Node* node = targetNode()) {
        node->setOpacity(channel(lerp(m_start, m_end, progress)));
    }
}

Handle TintTo::create(ObjectTable& table, float duration, Color3B color) {
    return make<TintTo>(table, duration, false, color.r, color.g, color.b);
}

Handle TintTo::createBy(ObjectTable& table, float duration, int dr, int dg, int db) {
    return make<TintTo>(table, duration, true, dr, dg, db);
}

void TintTo::startWithTarget(Handle target) {
    Action::startWithTarget(target);
    if (Node* node = targetNode()) {
        const Color3B c = node->color();
        m_start[0] = c.r;
        m_start[1] = c.g;
        m_start[2] = c.b;
    }
    // A relative end may lie outside 0 to 255, as clamping waits until update: 200 plus 100 aims
    // at 300, so the channel reaches 255 at 55 percent and stays there.
    for (int i = 0; i < 3; ++i) {
        m_end[i] = m_relative ? m_start[i] + m_arg[i] : m_arg[i];
    }
}

void TintTo::update(float progress) {
    if (Node* node = targetNode()) {
        node->setColor(
            {channel(lerp(static_cast<float>(m_start[0]), static_cast<float>(m_end[0]), progress)),
             channel(lerp(static_cast<float>(m_start[1]), static_cast<float>(m_end[1]), progress)),
             channel(lerp(static_cast<float>(m_start[2]), static_cast<float>(m_end[2]), progress))});
    }
}

Handle Blink::create(ObjectTable& table, float duration, int times) {
    return make<Blink>(table, duration, times);
}

void Blink::startWithTarget(Handle target) {
    Action::startWithTarget(target);
    if (Node* node = targetNode()) {
        // Remembered because both the end and an early stop put this visibility back, even if the
        // node was hidden to begin with.
        m_wasVisible = node->isVisible();
    }
}

void Blink::update(float progress) {
    Node* node = targetNode();
    if (!node) {
        return;
    }
    // Also keeps a count of zero or less from reaching the division below.
    if (progress >= 1 || m_times <= 0) {
        node->setVisible(m_wasVisible);
        return;
    }
    // Each blink is hidden for its first half, shown for its second.
    const float slice = 1.0f / static_cast<float>(m_times);
    // With two blinks the slice is 0.5: progress 0.1 is hidden, 0.4 shown, 0.6 hidden and 0.9
    // shown.
    node->setVisible(std::fmod(progress, slice) > slice / 2);
}

// A blink cut short in its hidden half would leave the node invisible. The restore comes before
// the base call, which clears the target.
void Blink::stop() {
    if (Node* node = targetNode()) {
        node->setVisible(m_wasVisible);
    }
    Action::stop();
}

Handle JumpBy::create(ObjectTable& table, float duration, Vec2 offset, float height, int jumps) {
    return make<JumpBy>(table, duration, false, offset, height, jumps);
}

Handle JumpBy::createTo(ObjectTable& table, float duration, Vec2 position, float height, int jumps) {
    return make<JumpBy>(table, duration, true, position, height, jumps);
}

void JumpBy::startWithTarget(Handle target) {
    Action::startWithTarget(target);
    if (Node* node = targetNode()) {
        m_start = node->position();
    }
    m_offset = m_absolute ? Vec2{m_arg.x - m_start.x, m_arg.y - m_start.y} : m_arg;
}

void JumpBy::update(float progress) {
    Node* node = targetNode();
    if (!node) {
        return;
    }
    // arc runs from 0 to 1 within each jump, and 4 * arc * (1 - arc) is a parabola that peaks at 1
    // halfway. Two jumps of height 80 at progress 0.25 give arc 0.5 and a lift of 80. Without
    // jumps this is a straight move.
    const float arc = m_jumps > 0 ? std::fmod(progress * static_cast<float>(m_jumps), 1.0f) : 0;
    const float lift = progress >= 1 ? 0 : m_height * 4 * arc * (1 - arc);
    node->setPosition({m_start.x + m_offset.x * progress, m_start.y + m_offset.y * progress + lift});
}

Handle BezierBy::create(ObjectTable& table, float duration, BezierPoints points) {
    return make<BezierBy>(table, duration, false, points);
}

Handle BezierBy::createTo(ObjectTable& table, float duration, BezierPoints points) {
    return make<BezierBy>(table, duration, true, points);
}

void BezierBy::startWithTarget(Handle target) {
    Action::startWithTarget(target);
    if (Node* node = targetNode()) {
        m_start = node->position();
    }
    // m_arg stays as given and the copy is shifted, so a restart converts absolute points again
    // from the new start.
    m_rel = m_arg;
    if (m_absolute) {
        for (Vec2* p : {&m_rel.end, &m_rel.control1, &m_rel.control2}) {
            p->x -= m_start.x;
            p->y -= m_start.y;
        }
    }
}

void BezierBy::update(float progress) {
    if (Node* node = targetNode()) {
        node->setPosition({m_start.x + bezier(m_rel.control1.x, m_rel.control2.x, m_rel.end.x, progress),
                           m_start.y + bezier(m_rel.control1.y, m_rel.control2.y, m_rel.end.y, progress)});
    }
}

Handle DelayTime::create(ObjectTable& table, float duration) {
    return make<DelayTime>(table, duration);
}

// ---- Instant actions

Handle Show::create(ObjectTable& table, bool visible) {
    return make<Show>(table, visible);
}

void Show::update(float) {
    if (Node* node = targetNode()) {
        node->setVisible(m_visible);
    }
}

Handle CallFunc::create(ObjectTable& table, std::function<void()> fn) {
    return make<CallFunc>(table, std::move(fn));
}

void CallFunc::update(float) {
    if (!m_fn) {
        return;
    }
    ObjectTable::CallbackScope scope(table());
    // An exception is logged and goes no further, so one failing callback doesn't stop the step
    // that called it. Types not derived from std::exception still pass through.
    try {
        m_fn();
    } catch (const std::exception& e) {
        logError(fmt::format("action callback: {}", e.what()));
    }
}

Handle RemoveSelf::create(ObjectTable& table) {
    return make<RemoveSelf>(table);
}

void RemoveSelf::update(float) {
    if (Node* node = targetNode()) {
        ObjectTable::CallbackScope scope(table());
        node->removeFromParent(true);
    }
}

// ---- Count-ups

Handle NumberTo::create(ObjectTable& table, float duration, double from, double to,
                        std::function<void(double)> fn) {
    return make<NumberTo>(table, duration, from, to, std::move(fn));
}

void NumberTo::update(float progress) {
    if (!m_fn) {
        return;
    }
    // The last call passes m_to itself, so rounding in progress can't leave the count just short.
    const double value = progress >= 1 ? m_to : m_from + (m_to - m_from) * progress;
    ObjectTable::CallbackScope scope(table());
    try {
        m_fn(value);
    } catch (const std::exception& e) {
        logError(fmt::format("count-up callback: {}", e.what()));
    }
}

Handle LabelNumTo::create(ObjectTable& table, float duration, double from, double to) {
    return make<LabelNumTo>(table, duration, from, to);
}

void LabelNumTo::update(float progress) {
    // A target that isn't a Label is left alone.
    auto* label = dynamic_cast<Label*>(targetNode());
    if (!label) {
        return;
    }
    const double value = progress >= 1 ? m_to : m_from + (m_to - m_from) * progress;
    // Cuts towards zero, so 99.9 shows as 99 and an upward count to 100 reaches it at the very
    // end.
    label->setString(fmt::format("{}", static_cast<long long>(std::trunc(value))));
}

// ---- Groups

Group::Group(ObjectTable& table, std::vector<Handle> members, float duration)
    : Action(table, duration), m_members(std::move(members)) {
    // Paired with the release in the destructor, so members live at least as long as the group
    // that names them.
    for (Handle h : m_members) {
        table.retain(h);
    }
}

Group::~Group() {
    for (Handle h : m_members) {
        table().release(h);
    }
}

// The cast is unchecked: the create functions pass handles through actionOf before storing them.
// Callers still test for null.
Action* Group::member(size_t index) const {
    return static_cast<Action*>(table().find(m_members[index]));
}

// Sequence replaces startMembers to put off its members' starts, while the base version starts
// them together.
void Group::startWithTarget(Handle target) {
    Action::startWithTarget(target);
    startMembers(target);
}

void Group::stop() {
    stopMembers();
    Action::stop();
}

void Group::startMembers(Handle target) {
    for (size_t i = 0; i < memberCount(); ++i) {
        if (Action* action = member(i)) {
            action->startWithTarget(target);
        }
    }
}

void Group::stopMembers() {
    for (size_t i = 0; i < memberCount(); ++i) {
        // Finished members were already stopped when they ended, so just the running ones are left
        // to stop.
        if (Action* action = member(i); action && !action->isDone()) {
            action->stop();
        }
    }
}

Handle Sequence::create(ObjectTable& table, const std::vector<Handle>& actions) {
    float duration = 0;
    for (Handle h : actions) {
        // Checks each handle before anything is made, so a bad one leaves no half-built sequence.
        duration += actionOf(table, h).duration();
    }
    return make<Sequence>(table, actions, duration);
}

void Sequence::startMembers(Handle) {
    // Each member starts when it is reached.
    m_index = 0;
    m_current = false;
}

void Sequence::stopMembers() {
    // Just the current member holds a target: earlier ones were stopped as they ended, later ones
    // have not started.
    if (m_current && m_index < memberCount()) {
        if (Action* action = member(m_index)) {
            action->stop();
        }
    }
    m_current = false;
}

// Passes leftover time along: with members of 0.2 and 0.5 and a delta of 0.3, the first ends and
// the second gets 0.1 in the same step. m_index and m_current carry the place over to the next
// frame. An empty sequence is done at once and returns the whole delta.
float Sequence::step(float delta) {
    if (isDone()) {
        return delta;
    }
    float left = delta;
    for (; m_index < memberCount(); ++m_index) {
        Action* action = member(m_index);
        if (!action) {
            continue;
        }
        // Starting late lets a member capture what the one before it left behind, so two MoveBy in
        // a row add up.
        if (!m_current) {
            action->startWithTarget(target());
            m_current = true;
        }
        left = action->step(left);
        if (!action->isDone()) {
            return 0;
        }
        action->stop();
        m_current = false;
    }
    setDone(true);
    return left;
}

Handle Spawn::create(ObjectTable& table, const std::vector<Handle>& actions) {
    float duration = 0;
    for (Handle h : actions) {
        // Members run side by side, so the longest sets the length.
        duration = std::max(duration, actionOf(table, h).duration());
    }
    return make<Spawn>(table, actions, duration);
}

void Spawn::startWithTarget(Handle target) {
    Group::startWithTarget(target);
    m_elapsed = 0;
}

float Spawn::step(float delta) {
    if (isDone()) {
        return delta;
    }
    bool allDone = true;
    for (size_t i = 0; i < memberCount(); ++i) {
        Action* action = member(i);
        if (!action || action->isDone()) {
            continue;
        }
        // Each unfinished member gets the full delta. Its leftover is ignored, as the group works
        // out its own below.
        action->step(delta);
        if (action->isDone()) {
            action->stop();
        } else {
            allDone = false;
        }
    }
    // Read before delta is added: with length 0.5, elapsed 0.4 and delta 0.3, 0.1 remains and 0.2
    // is returned. The clamp below covers members that are gone before the planned length is up.
    const float remaining = duration() - m_elapsed;
    m_elapsed += delta;
    if (!allDone) {
        return 0;
    }
    setDone(true);
    return std::max(0.0f, delta - remaining);
}

Handle Repeat::create(ObjectTable& table, Handle action, int times) {
    // A negative count becomes 0, because -1 is the mark createForever uses for no end.
    const float duration = actionOf(table, action).duration() * static_cast<float>(std::max(times, 0));
    return make<Repeat>(table, action, std::max(times, 0), duration);
}

Handle Repeat::createForever(ObjectTable& table, Handle action) {
    // Called just for its check, which throws on a bad handle; the length isn't needed.
    actionOf(table, action);
    return make<Repeat>(table, action, -1, kForever);
}

void Repeat::startWithTarget(Handle target) {
    Group::startWithTarget(target);
    m_count = 0;
}

// Runs the member as often as delta allows: with a length of 0.2 and a delta of 0.5, two runs end
// and the third gets 0.1.
float Repeat::step(float delta) {
    if (isDone()) {
        return delta;
    }
    Action* action = member(0);
    if (!action || m_times == 0) {
        setDone(true);
        return delta;
    }
    float left = delta;
    for (int restarts = 0; restarts < kMaxRestartsPerStep; ++restarts) {
        left = action->step(left);
        if (!action->isDone()) {
            return 0;
        }
        action->stop();
        ++m_count;
        // With m_times at -1 this test fails each time, so an endless repeat doesn't finish here.
        if (m_times > 0 && m_count >= m_times) {
            setDone(true);
            return left;
        }
        // Restarted even when no time is left, so the next frame finds a member ready to step,
        // with start values taken at the turn.
        action->startWithTarget(target());
        // A member of no length would run without end within one step.
        if (!(action->duration() > 0) || !(left > 0)) {
            return 0;
        }
    }
    // Reached when the restart limit runs out; the time still left is dropped.
    return 0;
}

// ---- Ease

Handle EaseAction::create(ObjectTable& table, Handle action, int curveId, float period) {
    Action& inner = actionOf(table, action);
    // Checked at creation, so update can use the curve without testing it.
    if (ease::nameOf(curveId).empty()) {
        throw std::invalid_argument(fmt::format("no ease curve with id {}", curveId));
    }
    // update drives the member's update directly and bypasses its step, but a group moves its
    // members in step. An ease is a group as well, so easing an ease is refused too.
    if (dynamic_cast<Group*>(&inner)) {
        throw std::invalid_argument("an ease wraps a single action, not a group");
    }
    return make<EaseAction>(table, action, curveId, period, inner.duration());
}

void EaseAction::update(float progress) {
    if (Action* action = member(0)) {
        // The end is exact whatever the curve's rounding.
        action->update(progress >= 1 ? 1.0f
                                     : static_cast<float>(ease::progress(m_curve, progress, m_period)));
    }
}

}  // namespace cm::host

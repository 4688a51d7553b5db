/*
 * Builds host actions from plain numbers and owns the references to them. A constructor narrows
 * its arguments to the host's types, creates the action in the shared object table and adopts the
 * new reference in a HostAction, which retains on copy and releases on destruction. Constructors
 * with an ease name go through eased and Ease::wrap, while the grouping and repeating ones first
 * pass their arguments through members. An unknown ease or a null member is logged and the rest of
 * the animation is still built.
 */
#include "engine/Action.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "core/Log.h"
#include "core/UpdateList.h"
#include "engine/Application.h"
#include "host/Action.h"
#include "host/ActionManager.h"
#include "host/Ease.h"
#include "host/ObjectTable.h"

namespace cm {

namespace {

// Handles have meaning only in the table that issued them, so creation, lookup, retain and release
// all use this one.
host::ObjectTable& objects() {
    return host::ObjectTable::shared();
}

float secs(double duration) {
    return static_cast<float>(duration);
}

host::Vec2 vec2(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

host::Vec2 vec2(const Vec& v) {
    return {v.x, v.y};
}

// The new action, eased when a name is given.
HostAction eased(host::Handle made, std::string_view ease) {
    // Adopted first, so the creation reference has an owner on every path. A plain action is
    // returned as a copy, which retains before this local releases.
    HostAction action = HostAction::adopt(made);
    return ease.empty() ? action : Ease::wrap(ease, action);
}

// Live members only: a null one is logged and left out.
std::vector<host::Handle> members(const char* group, const std::vector<HostAction>& actions) {
    // These handles carry no references of their own. They rely on the caller's HostActions, which
    // outlive the create call that receives the list.
    std::vector<host::Handle> handles;
    for (const HostAction& a : actions) {
        // The lookup also drops a handle that is not null but no longer yields an action in the
        // table.
        if (a && objects().get<host::Action>(a.handle())) {
            handles.push_back(a.handle());
        } else {
            logError(fmt::format("{}: a member is no action; it is left out", group));
        }
    }
    // Tests the input, not the result: a list of two null actions logs two left-out members and
    // not this line, though the returned list is empty as well.
    if (actions.empty()) {
        logError(fmt::format("{}: no actions", group));
    }
    return handles;
}

}  // namespace

// ---- HostAction

HostAction HostAction::adopt(host::Handle handle) {
    // No retain here, because the caller's reference changes hands. Adopting the same handle twice
    // for one reference would release it twice.
    return HostAction(handle);
}

HostAction::HostAction(const HostAction& other) : m_handle(other.m_handle) {
    objects().retain(m_handle);
}

// The source is left null, so its destructor does not give up the reference that has moved.
HostAction::HostAction(HostAction&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}

// The parameter is already a copy or a moved value, so the swap leaves the old handle in it and
// its destructor releases that one. Self-assignment works too: one retain, then one release.
HostAction& HostAction::operator=(HostAction other) noexcept {
    std::swap(m_handle, other.m_handle);
    return *this;
}

HostAction::~HostAction() {
    objects().release(m_handle);
}

// ---- Ease

const std::array<std::string_view, 33>& Ease::names() {
    static constexpr std::array<std::string_view, 33> kNames = {
        "In",
        "Out",
        "InOut",
        "ExponentialIn",
        "ExponentialOut",
        "ExponentialInOut",
        "SineIn",
        "SineOut",
        "SineInOut",
        "ElasticIn",
        "ElasticOut",
        "ElasticInOut",
        "BounceIn",
        "BounceOut",
        "BounceInOut",
        "BackIn",
        "BackOut",
        "BackInOut",
        "QuadraticIn",
        "QuadraticOut",
        "QuadraticInOut",
        "QuarticIn",
        "QuarticOut",
        "QuarticInOut",
        "QuinticIn",
        "QuinticOut",
        "QuinticInOut",
        "CircleIn",
        "CircleOut",
        "CircleInOut",
        "CubicIn",
        "CubicOut",
        "CubicInOut",
    };
    return kNames;
}

bool Ease::contains(std::string_view name) {
    const auto& all = names();
    return std::find(all.begin(), all.end(), name) != all.end();
}

// The name is checked before the action, so an unknown name is logged even when the action is
// null.
HostAction Ease::wrap(std::string_view name, const HostAction& action) {
    if (!contains(name)) {
        logError(fmt::format("no ease named \"{}\": the action keeps its plain timing", name));
        return action;
    }
    if (!action) {
        return action;
    }
    // The result of idOf is dereferenced untested, which relies on the host knowing every entry of
    // names(). A name added there needs a host ease as well.
    try {
        // The elastic eases have the period 0.3 (the in-and-out one is given 0.3 as well).
        return HostAction::adopt(host::EaseAction::create(objects(), action.handle(), *host::ease::idOf(name),
                                                          static_cast<float>(host::ease::kDefaultPeriod)));
    } catch (const std::invalid_argument& e) {
        // Only invalid_argument is turned into a log line and the plain action; other exceptions
        // pass on to the caller.
        logError(fmt::format("ease \"{}\": {}; the action keeps its plain timing", name, e.what()));
        return action;
    }
}

// ---- With an optional ease name

HostAction MoveBy(double duration, double x, double y, std::string_view ease) {
    return eased(host::MoveBy::create(objects(), secs(duration), vec2(x, y)), ease);
}

HostAction MoveTo(double duration, double x, double y, std::string_view ease) {
    return eased(host::MoveTo::create(objects(), secs(duration), vec2(x, y)), ease);
}

HostAction ScaleTo(double duration, double scale, std::string_view ease) {
    return ScaleXYTo(duration, scale, scale, ease);
}

HostAction ScaleXYTo(double duration, double scaleX, double scaleY, std::string_view ease) {
    return eased(host::ScaleTo::create(objects(), secs(duration), static_cast<float>(scaleX),
                                       static_cast<float>(scaleY)),
                 ease);
}

HostAction ScaleBy(double duration, double scale, std::string_view ease) {
    const auto s = static_cast<float>(scale);
    return eased(host::ScaleBy::create(objects(), secs(duration), s, s), ease);
}

HostAction RotateTo(double duration, double angle, std::string_view ease) {
    return eased(host::RotateTo::create(objects(), secs(duration), static_cast<float>(angle)), ease);
}

HostAction RotateBy(double duration, double angle, std::string_view ease) {
    return eased(host::RotateBy::create(objects(), secs(duration), static_cast<float>(angle)), ease);
}

HostAction SizeTo(double duration, double width, double height, std::string_view ease) {
    return eased(host::SizeTo::create(objects(), secs(duration),
                                      {static_cast<float>(width), static_cast<float>(height)}),
                 ease);
}

// from and to stay doubles, unlike the other constructors' values. A cast to float would turn
// 16777217 into 16777216.
HostAction LabelNumTo(double duration, double from, double to, std::string_view ease) {
    return eased(host::LabelNumTo::create(objects(), secs(duration), from, to), ease);
}

HostAction NumberTo(double duration, double from, double to, std::function<void(double)> update,
                    std::string_view ease) {
    return eased(host::NumberTo::create(objects(), secs(duration), from, to, std::move(update)), ease);
}

// ---- Unchanged arguments

HostAction CallFunc(std::function<void()> fn) {
    return HostAction::adopt(host::CallFunc::create(objects(), std::move(fn)));
}

HostAction Sequence(const std::vector<HostAction>& actions) {
    return HostAction::adopt(host::Sequence::create(objects(), members("Sequence", actions)));
}

HostAction Spawn(const std::vector<HostAction>& actions) {
    return HostAction::adopt(host::Spawn::create(objects(), members("Spawn", actions)));
}

HostAction DelayTime(double duration) {
    return HostAction::adopt(host::DelayTime::create(objects(), secs(duration)));
}

// members has already logged a null action. An empty sequence then stands in for the repeat, so
// the caller still gets something to nest or run, and m.front() is not read from an empty vector.
HostAction Repeat(const HostAction& action, int count) {
    const std::vector<host::Handle> m = members("Repeat", {action});
    return HostAction::adopt(m.empty() ? host::Sequence::create(objects(), {})
                                       : host::Repeat::create(objects(), m.front(), count));
}

HostAction RepeatForever(const HostAction& action) {
    const std::vector<host::Handle> m = members("RepeatForever", {action});
    return HostAction::adopt(m.empty() ? host::Sequence::create(objects(), {})
                                       : host::Repeat::createForever(objects(), m.front()));
}

// Clamped before the cast, since uint8_t would wrap: 300 becomes 255 here, not 44, and -20 becomes
// 0.
HostAction FadeTo(double duration, int opacity) {
    return HostAction::adopt(
        host::FadeTo::create(objects(), secs(duration), static_cast<uint8_t>(std::clamp(opacity, 0, 255))));
}

HostAction FadeIn(double duration) {
    return HostAction::adopt(host::FadeTo::createFadeIn(objects(), secs(duration)));
}

HostAction FadeOut(double duration) {
    return HostAction::adopt(host::FadeTo::createFadeOut(objects(), secs(duration)));
}

HostAction JumpTo(double duration, double x, double y, double height, int jumps, std::string_view ease) {
    return eased(
        host::JumpBy::createTo(objects(), secs(duration), vec2(x, y), static_cast<float>(height), jumps),
        ease);
}

HostAction JumpBy(double duration, double x, double y, double height, int jumps, std::string_view ease) {
    return eased(
        host::JumpBy::create(objects(), secs(duration), vec2(x, y), static_cast<float>(height), jumps), ease);
}

// The host's record is filled by position: end, first control point, second control point. Another
// order would still compile but bend the path differently.
HostAction BezierTo(double duration, const BezierConfig& c) {
    return HostAction::adopt(host::BezierBy::createTo(
        objects(), secs(duration), {vec2(c.endPosition), vec2(c.controlPoint1), vec2(c.controlPoint2)}));
}

HostAction BezierBy(double duration, const BezierConfig& c) {
    return HostAction::adopt(host::BezierBy::create(
        objects(), secs(duration), {vec2(c.endPosition), vec2(c.controlPoint1), vec2(c.controlPoint2)}));
}

HostAction Blink(double duration, int count) {
    return HostAction::adopt(host::Blink::create(objects(), secs(duration), count));
}

HostAction Hide() {
    return HostAction::adopt(host::Show::create(objects(), false));
}

HostAction Show() {
    return HostAction::adopt(host::Show::create(objects(), true));
}

// Target colours are clamped per channel, as FadeTo does with the opacity.
HostAction TintTo(double duration, int r, int g, int b) {
    const auto c = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    return HostAction::adopt(host::TintTo::create(objects(), secs(duration), {c(r), c(g), c(b)}));
}

// The channels are passed on as plain ints, because a change may be negative: clamping would turn
// -40 into 0.
HostAction TintBy(double duration, int r, int g, int b) {
    return HostAction::adopt(host::TintTo::createBy(objects(), secs(duration), r, g, b));
}

HostAction RemoveAction() {
    return HostAction::adopt(host::RemoveSelf::create(objects()));
}

// The moves are relative, so the x offset runs 10, 0, 2, 0, 0. Changed offsets must still sum to
// zero, or each shake would leave the node displaced. The last move adds nothing and only holds
// for 0.05 s.
HostAction ShakeAction() {
    return Sequence(MoveBy(0.05, 10, 0), MoveBy(0.1, -10, 0), MoveBy(0.1, 2, 0), MoveBy(0.1, -2, 0),
                    MoveBy(0.05, 0, 0));
}

}  // namespace cm

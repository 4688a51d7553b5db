#pragma once
// Tweens that their owner steps itself, frame by frame: plain records of eight
// kinds (the table `Action`), made by Action::create and advanced by
// Action::update, which applies the record to a target the tween does not own.
//
// Every record starts with the same head; the kinds that move read their own
// fields, the kinds that set one value receive the value eased from v0 to v1
// along the record's ease curve (host/Ease.h: by id, 0 the default curve).
//
// Targets are typed per kind and checked when the step runs (a target without
// what the kind writes is logged and left alone):
//   MoveAction, BezierAction   setPosition(x, y)
//   FadeAction                 setOpacity(int)
//   TextNumberAction           setString(std::string)
//   BlurAction                 setFactor(double)
//   MotionAction               member m_motionScale
//   BodyMoveAction             m_body (object or pointer) with setXY(x, y); member m_position (Vec)
//   CircleAction               the same, and setAngle(degrees) on m_body

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/Log.h"
#include "core/Vec.h"
#include "host/Ease.h"

namespace cm {

struct Action {
    struct Head {
        int32_t id = 0;        // the kind's number, 1 to 8
        int32_t easingID = 0;  // 0 for the default curve
        int32_t vtype = 0;     // how many values create was given: 0, 2 or 4
        double time = 0;
        double duration = 0;
    };
    struct MoveAction : Head {
        double va0 = 0, vb0 = 0, va1 = 0, vb1 = 0;
    };
    struct BodyMoveAction : Head {
        double va0 = 0, vb0 = 0, va1 = 0, vb1 = 0;
    };
    struct CircleAction : Head {
        float x = 0, y = 0;  // the start point
        int32_t radius = 0;
        int32_t angle = 0;     // the whole turn, degrees
        float cx = 0, cy = 0;  // the centre
        float angle0 = 0;      // the body's angle at the start, degrees
        int32_t face = 0;      // 1 counter-clockwise, -1 clockwise
    };
    struct BezierAction : Head {
        Vec v0;  // the start point
        Vec v1;  // the end, from the start
        Vec p1;  // the control points, from the start
        Vec p2;
    };
    struct FadeAction : Head {
        int32_t v0 = 0, v1 = 0;
    };
    struct TextNumberAction : Head {
        int32_t v0 = 0, v1 = 0;
    };
    struct BlurAction : Head {
        double v0 = 0, v1 = 0;
    };
    struct MotionAction : Head {
        double v0 = 0, v1 = 0;
    };

    using Record = std::variant<MoveAction, BodyMoveAction, CircleAction, BezierAction, FadeAction,
                                TextNumberAction, BlurAction, MotionAction>;
    // A value handed to create: a number, or a point for the Bezier kind's fields.
    using Value = std::variant<double, Vec>;

    // A record of the named kind with time 0 and the duration. `ease` is empty for the default curve
    // or a key of the ease-curve table. Four values fill the first four fields after the head (vtype
    // 4), two or three the first two (vtype 2), fewer none (vtype 0). An unknown kind is logged and
    // gives none; an unknown ease, or a value of the wrong sort for its field, is logged and left at 0.
    static std::optional<Record> create(std::string_view kind, std::string_view ease, double duration,
                                        const std::vector<Value>& values = {});
    // Advances by delta seconds and applies the record to the target; true once it has ended.
    template <class Target>
    static bool update(Record& record, Target& target, double delta);

    // The kind's number (1 to 8) for its name; 0 for an unknown one.
    static int32_t kindID(std::string_view kind);
    // The ease-curve table's curve of an id (an unknown id is logged and gives the default curve).
    static host::ease::Curve curve(int32_t easingID) { return host::ease::byId(easingID); }

private:
    // The start point turned about the centre, counter-clockwise for positive degrees.
    static Vec turnAbout(float x, float y, float cx, float cy, double degrees);
    static void missing(const char* kind, const char* what);
};

namespace tween_detail {

// The target's body, whether it holds it or points to it.
template <class T>
requires requires(T& t) {
    t.m_body;
}
decltype(auto) body(T& target) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(target.m_body)>> ||
                  requires { target.m_body.get(); }) {
        return *target.m_body;
    } else {
        return (target.m_body);
    }
}

}  // namespace tween_detail

template <class Target>
bool Action::update(Record& record, Target& target, double delta) {
    return std::visit(
        [&](auto& r) {
            using R = std::decay_t<decltype(r)>;
            const bool noLength = !(r.duration > 0);
            if (!noLength && r.time >= r.duration) {
                return true;
            }
            // A record of no length applies its end state.
            r.time = noLength ? r.duration : std::min(r.time + delta, r.duration);
            const auto f = curve(r.easingID);
            const double t = r.time;
            const double d = r.duration;
            if constexpr (std::is_same_v<R, MoveAction> || std::is_same_v<R, BodyMoveAction>) {
                const double x = f(t, r.va0, r.va1 - r.va0, d);
                const double y = f(t, r.vb0, r.vb1 - r.vb0, d);
                if constexpr (std::is_same_v<R, MoveAction>) {
                    if constexpr (requires { target.setPosition(x, y); }) {
                        target.setPosition(x, y);
                    } else {
                        missing("MoveAction", "setPosition");
                    }
                } else if constexpr (requires {
                                         tween_detail::body(target).setXY(x, y);
                                         target.m_position = Vec(x, y);
                                     }) {
                    tween_detail::body(target).setXY(x, y);
                    target.m_position = Vec(x, y);
                } else {
                    missing("BodyMoveAction", "m_body and m_position");
                }
            } else if constexpr (std::is_same_v<R, CircleAction>) {
                const double a = f(t, 0, r.angle, d);
                const Vec p = turnAbout(r.x, r.y, r.cx, r.cy, r.face * a);
                const double bodyAngle = r.face == -1 ? 180 - (a + r.angle0) : a + r.angle0;
                if constexpr (requires {
                                  tween_detail::body(target).setXY(p.x, p.y);
                                  tween_detail::body(target).setAngle(bodyAngle);
                                  target.m_position = p;
                              }) {
                    tween_detail::body(target).setXY(p.x, p.y);
                    tween_detail::body(target).setAngle(bodyAngle);
                    target.m_position = p;
                } else {
                    missing("CircleAction", "m_body and m_position");
                }
            } else if constexpr (std::is_same_v<R, BezierAction>) {
                // No ease: the curve's own parameter.
                const double s = d > 0 ? t / d : 1;
                const double u = 1 - s;
                const auto axis = [&](double p1, double p2, double end) {
                    return 3 * s * u * u * p1 + 3 * s * s * u * p2 + s * s * s * end;
                };
                const double x = r.v0.x + axis(r.p1.x, r.p2.x, r.v1.x);
                const double y = r.v0.y + axis(r.p1.y, r.p2.y, r.v1.y);
                if constexpr (requires { target.setPosition(x, y); }) {
                    target.setPosition(x, y);
                } else {
                    missing("BezierAction", "setPosition");
                }
            } else {
                const double v = f(t, r.v0, static_cast<double>(r.v1) - r.v0, d);
                if constexpr (std::is_same_v<R, FadeAction>) {
                    if constexpr (requires { target.setOpacity(static_cast<int>(v)); }) {
                        target.setOpacity(static_cast<int>(v));
                    } else {
                        missing("FadeAction", "setOpacity");
                    }
                } else if constexpr (std::is_same_v<R, TextNumberAction>) {
                    if constexpr (requires { target.setString(std::string()); }) {
                        target.setString(std::to_string(static_cast<long long>(std::trunc(v))));
                    } else {
                        missing("TextNumberAction", "setString");
                    }
                } else if constexpr (std::is_same_v<R, BlurAction>) {
                    if constexpr (requires { target.setFactor(v); }) {
                        target.setFactor(v);
                    } else {
                        missing("BlurAction", "setFactor");
                    }
                } else {
                    if constexpr (requires { target.m_motionScale = v; }) {
                        target.m_motionScale = v;
                    } else {
                        missing("MotionAction", "m_motionScale");
                    }
                }
            }
            return r.time >= r.duration;
        },
        record);
}

}  // namespace cm

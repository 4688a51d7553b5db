/*
 * Builds tween records from a kind name, an ease name and a list of values, and holds the helpers
 * that Action::update in the header calls on each step. A name is looked up in kKinds for its
 * number, the number picks the variant alternative, and the head and leading fields are then
 * filled in place. The kind table, the Record variant and the field order in fillFields have to
 * change together, since they are tied by position alone.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

namespace cm {

namespace {

// In the order of Action::Record, so a kind's number is its place plus 1.
constexpr std::array<std::string_view, 8> kKinds = {"MoveAction",   "BodyMoveAction", "CircleAction",
                                                    "BezierAction", "FadeAction",     "TextNumberAction",
                                                    "BlurAction",   "MotionAction"};

// Turns a runtime index into a variant alternative by trying I = 0, 1, 2 in turn: kind 2 fails at
// 0 and 1 and builds CircleAction at 2. The last alternative is not compared, so an index past the
// end would give MotionAction; create rules that out by rejecting id 0 first.
template <size_t I = 0>
Action::Record recordOfKind(size_t kind) {
    if constexpr (I + 1 < std::variant_size_v<Action::Record>) {
        if (kind != I) {
            return recordOfKind<I + 1>(kind);
        }
    }
    return Action::Record(std::in_place_index<I>);
}

// Field n after the head takes value n; a value of the wrong sort leaves it at 0.
struct Fill {
    const char* kind;
    const Action::Value& value;

    template <class F>
    void operator()(F& field) const {
        if constexpr (std::is_same_v<F, Vec>) {
            if (const Vec* v = std::get_if<Vec>(&value)) {
                field = *v;
                return;
            }
        } else if (const double* d = std::get_if<double>(&value)) {
            // The clamp comes before the cast because converting a double outside the integer's
            // range is undefined. For an int32_t field 3e9 becomes 2147483647, and 2.9 is cut to
            // 2.
            if constexpr (std::is_integral_v<F>) {
                // Held in the field's range; not a number counts as 0.
                field = std::isnan(*d) ? 0
                                       : static_cast<F>(std::clamp(*d, double(std::numeric_limits<F>::min()),
                                                                   double(std::numeric_limits<F>::max())));
            } else {
                field = static_cast<F>(*d);
            }
            return;
        }
        logError(fmt::format("Action.create {}: a value of the wrong sort; the field stays 0", kind));
    }
};

// count is the record's vtype, not values.size(), so surplus values are ignored: of three values
// the third is never read.
template <class R>
void fillFields(R& r, const char* kind, const std::vector<Action::Value>& values, size_t count) {
    const auto fill = [&](size_t i, auto& field) {
        if (i < count) {
            Fill{kind, values[i]}(field);
        }
    };
    if constexpr (std::is_same_v<R, Action::MoveAction> || std::is_same_v<R, Action::BodyMoveAction>) {
        fill(0, r.va0);
        fill(1, r.vb0);
        fill(2, r.va1);
        fill(3, r.vb1);
    } else if constexpr (std::is_same_v<R, Action::CircleAction>) {
        // The centre, angle0 and face are not filled here and keep their zeros after create.
        // update multiplies the turn by face, so while face is 0 the position stays at the start
        // point.
        fill(0, r.x);
        fill(1, r.y);
        fill(2, r.radius);
        fill(3, r.angle);
    } else if constexpr (std::is_same_v<R, Action::BezierAction>) {
        fill(0, r.v0);
        fill(1, r.v1);
        fill(2, r.p1);
        fill(3, r.p2);
    } else {
        fill(0, r.v0);
        fill(1, r.v1);
    }
}

}  // namespace

int32_t Action::kindID(std::string_view kind) {
    for (size_t i = 0; i < kKinds.size(); ++i) {
        if (kKinds[i] == kind) {
            return static_cast<int32_t>(i + 1);
        }
    }
    return 0;
}

std::optional<Action::Record> Action::create(std::string_view kind, std::string_view ease, double duration,
                                             const std::vector<Value>& values) {
    const int32_t id = kindID(kind);
    if (id == 0) {
        logError(fmt::format("Action.create: no tween kind \"{}\"", kind));
        return std::nullopt;
    }
    int32_t easingID = host::ease::kDefaultId;
    if (!ease.empty()) {
        if (std::optional<int> found = host::ease::idOf(ease)) {
            easingID = *found;
        } else {
            logError(fmt::format("Action.create: no ease curve \"{}\"; the default curve is used", ease));
        }
    }
    // Rounds the number of values down to a supported amount: 5 gives 4, 3 gives 2, 1 gives 0.
    const int32_t vtype = values.size() >= 4 ? 4 : values.size() >= 2 ? 2 : 0;
    Record record = recordOfKind(static_cast<size_t>(id - 1));
    std::visit(
        [&](auto& r) {
            r.id = id;
            r.easingID = easingID;
            r.vtype = vtype;
            r.time = 0;
            r.duration = duration;
            // Passing data() as a C string works because the table's views cover whole string
            // literals, which end in a zero byte.
            fillFields(r, kKinds[static_cast<size_t>(id - 1)].data(), values, static_cast<size_t>(vtype));
        },
        record);
    return record;
}

// Rotates the offset from the centre and adds the centre back: (10, 0) about (0, 0) by 90 degrees
// gives (0, 10), up to rounding.
Vec Action::turnAbout(float x, float y, float cx, float cy, double degrees) {
    const double rad = degrees * std::numbers::pi / 180;
    const double dx = x - cx;
    const double dy = y - cy;
    return Vec(cx + dx * std::cos(rad) - dy * std::sin(rad), cy + dx * std::sin(rad) + dy * std::cos(rad));
}

void Action::missing(const char* kind, const char* what) {
    logError(fmt::format("Action.update {}: the target has no {}", kind, what));
}

}  // namespace cm

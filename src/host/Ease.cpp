/*
 * Evaluates easing curves from one table in which a curve's id is its index. Each entry maps
 * progress x, from 0 to 1, to an eased fraction, and only the elastic ones read the period. There
 * are two ways in: progress calls an entry directly with the caller's period, while byId hands out
 * a function of time, start, change and duration that clamps the time and uses the default period.
 * Names and ids are looked up in the same table, so its order fixes them all.
 */
#include "host/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include <fmt/format.h>

#include "core/Log.h"

namespace cm::host::ease {

namespace {

constexpr double kPi = std::numbers::pi;
// The overshoot of the back curves, about 10 % of the change.
constexpr double kBack = 1.70158;
constexpr double kGenericRate = 2;

double powIn(double x, double n) {
    return std::pow(x, n);
}
double powOut(double x, double n) {
    return 1 - std::pow(1 - x, n);
}
// Two mirrored halves, each squeezed to half the width and height, meeting at 0.5. With n = 2, x =
// 0.25 gives 0.125 and x = 0.75 gives 0.875.
double powInOut(double x, double n) {
    return x < 0.5 ? std::pow(2 * x, n) / 2 : 1 - std::pow(2 - 2 * x, n) / 2;
}

// Four parabolas of the same steepness that meet at 1. Each later one is shifted to its own middle
// and dips less far, to 0.75, 0.9375 and 0.984375, and the last ends at exactly 1 for x = 1.
double bounceOut(double x) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (x < 1 / d) {
        return n * x * x;
    }
    if (x < 2 / d) {
        x -= 1.5 / d;
        return n * x * x + 0.75;
    }
    if (x < 2.5 / d) {
        x -= 2.25 / d;
        return n * x * x + 0.9375;
    }
    x -= 2.625 / d;
    return n * x * x + 0.984375;
}

// A sine wave of the period (a fraction of the duration) under an exponential envelope.
double elasticIn(double x, double p) {
    // The start is returned exactly because the envelope there is still 2^-10, not 0.
    if (x <= 0 || x >= 1) {
        return x <= 0 ? 0 : 1;
    }
    // The quarter-period shift puts the sine at -1 for x = 1, so the curve arrives at 1 whatever
    // the period. The period divides the phase and must not be 0.
    const double s = p / 4;
    return -std::pow(2, 10 * (x - 1)) * std::sin((x - 1 - s) * 2 * kPi / p);
}
double elasticOut(double x, double p) {
    if (x <= 0 || x >= 1) {
        return x <= 0 ? 0 : 1;
    }
    const double s = p / 4;
    return std::pow(2, -10 * x) * std::sin((x - s) * 2 * kPi / p) + 1;
}
double elasticInOut(double x, double p) {
    if (x <= 0 || x >= 1) {
        return x <= 0 ? 0 : 1;
    }
    const double s = p / 4;
    // u runs from -1 to 1 and the envelope peaks in the middle, where the wave is -1 and both
    // branches give 0.5.
    const double u = 2 * x - 1;
    const double wave = std::sin((u - s) * 2 * kPi / p);
    return u < 0 ? -0.5 * std::pow(2, 10 * u) * wave : 0.5 * std::pow(2, -10 * u) * wave + 1;
}

double expoIn(double x) {
    // Without the test x = 0 would give 2^-10, and the curve would start with a small jump.
    return x <= 0 ? 0 : std::pow(2, 10 * (x - 1));
}
double expoOut(double x) {
    return x >= 1 ? 1 : 1 - std::pow(2, -10 * x);
}
double expoInOut(double x) {
    if (x <= 0 || x >= 1) {
        return x <= 0 ? 0 : 1;
    }
    return x < 0.5 ? std::pow(2, 20 * x - 10) / 2 : (2 - std::pow(2, -20 * x + 10)) / 2;
}

double circleIn(double x) {
    return 1 - std::sqrt(1 - x * x);
}
double circleOut(double x) {
    return std::sqrt(1 - (x - 1) * (x - 1));
}
double circleInOut(double x) {
    return x < 0.5 ? (1 - std::sqrt(1 - 4 * x * x)) / 2 : (std::sqrt(1 - (2 - 2 * x) * (2 - 2 * x)) + 1) / 2;
}

double backIn(double x) {
    // Below 0 until x passes about 0.63, which is the pull back: x = 0.5 gives about -0.088.
    return x * x * ((kBack + 1) * x - kBack);
}
double backOut(double x) {
    const double u = x - 1;
    return u * u * ((kBack + 1) * u + kBack) + 1;
}
double backInOut(double x) {
    // Each half is drawn at half height, so a larger constant is needed to keep the overshoot near
    // 10 % of the whole change.
    constexpr double s = kBack * 1.525;
    if (x < 0.5) {
        const double u = 2 * x;
        return u * u * ((s + 1) * u - s) / 2;
    }
    const double u = 2 * x - 2;
    return (u * u * ((s + 1) * u + s) + 2) / 2;
}

// Captureless lambdas convert to this plain function pointer, which lets the table be constexpr.
// The shared signature is why curves without a period still accept one.
struct Entry {
    std::string_view name;
    double (*fn)(double x, double period);
};

// Id = place in this list.
constexpr std::array kCurves{
    Entry{"Linear", [](double x, double) { return x; }},
    Entry{"In", [](double x, double) { return powIn(x, kGenericRate); }},
    Entry{"Out", [](double x, double) { return powOut(x, kGenericRate); }},
    Entry{"InOut", [](double x, double) { return powInOut(x, kGenericRate); }},
    Entry{"ExponentialIn", [](double x, double) { return expoIn(x); }},
    Entry{"ExponentialOut", [](double x, double) { return expoOut(x); }},
    Entry{"ExponentialInOut", [](double x, double) { return expoInOut(x); }},
    Entry{"SineIn", [](double x, double) { return 1 - std::cos(x * kPi / 2); }},
    Entry{"SineOut", [](double x, double) { return std::sin(x * kPi / 2); }},
    Entry{"SineInOut", [](double x, double) { return (1 - std::cos(x * kPi)) / 2; }},
    Entry{"ElasticIn", elasticIn},
    Entry{"ElasticOut", elasticOut},
    Entry{"ElasticInOut", elasticInOut},
    Entry{"BounceIn", [](double x, double) { return 1 - bounceOut(1 - x); }},
    Entry{"BounceOut", [](double x, double) { return bounceOut(x); }},
    Entry{"BounceInOut",
          [](double x, double) {
              // The first half is the bounce run backwards and flipped, the second the bounce
              // itself; both give 0.5 in the middle.
              return x < 0.5 ? (1 - bounceOut(1 - 2 * x)) / 2 : (1 + bounceOut(2 * x - 1)) / 2;
          }},
    Entry{"BackIn", [](double x, double) { return backIn(x); }},
    Entry{"BackOut", [](double x, double) { return backOut(x); }},
    Entry{"BackInOut", [](double x, double) { return backInOut(x); }},
    Entry{"QuadraticIn", [](double x, double) { return powIn(x, 2); }},
    Entry{"QuadraticOut", [](double x, double) { return powOut(x, 2); }},
    Entry{"QuadraticInOut", [](double x, double) { return powInOut(x, 2); }},
    Entry{"QuarticIn", [](double x, double) { return powIn(x, 4); }},
    Entry{"QuarticOut", [](double x, double) { return powOut(x, 4); }},
    Entry{"QuarticInOut", [](double x, double) { return powInOut(x, 4); }},
    Entry{"QuinticIn", [](double x, double) { return powIn(x, 5); }},
    Entry{"QuinticOut", [](double x, double) { return powOut(x, 5); }},
    Entry{"QuinticInOut", [](double x, double) { return powInOut(x, 5); }},
    Entry{"CircleIn", [](double x, double) { return circleIn(x); }},
    Entry{"CircleOut", [](double x, double) { return circleOut(x); }},
    Entry{"CircleInOut", [](double x, double) { return circleInOut(x); }},
    Entry{"CubicIn", [](double x, double) { return powIn(x, 3); }},
    Entry{"CubicOut", [](double x, double) { return powOut(x, 3); }},
    Entry{"CubicInOut", [](double x, double) { return powInOut(x, 3); }},
};

// The id is a template argument, so each curve becomes a function of its own that needs no id at
// run time. For "In" with t = 5, b = 10, c = 20 and d = 10, x is 0.5, the eased fraction 0.25 and
// the result 15.
template <size_t Id>
double curve(double t, double b, double c, double d) {
    // A curve of no length stands at its end.
    const double x = d > 0 ? std::clamp(t / d, 0.0, 1.0) : 1.0;
    return b + c * kCurves[Id].fn(x, kDefaultPeriod);
}

template <size_t... Ids>
constexpr std::array<Curve, sizeof...(Ids)> makeCurves(std::index_sequence<Ids...>) {
    return {&curve<Ids>...};
}

// Built from the table's size, so place i here is always entry i there. Inserting an entry
// anywhere but at the end shifts the ids after it.
constexpr auto kCurveFns = makeCurves(std::make_index_sequence<kCurves.size()>());

bool known(int id) {
    return id >= 0 && static_cast<size_t>(id) < kCurves.size();
}

}  // namespace

int count() {
    return static_cast<int>(kCurves.size());
}

Curve byId(int id) {
    if (!known(id)) {
        // Logged on every such call, not once per id.
        logError(fmt::format("no ease curve with id {}: the default curve is used", id));
        return kCurveFns[kDefaultId];
    }
    return kCurveFns[static_cast<size_t>(id)];
}

// The name must match exactly, including case.
std::optional<int> idOf(std::string_view name) {
    for (size_t i = 0; i < kCurves.size(); ++i) {
        if (kCurves[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// An unknown id gives an empty view; the others point at string literals and stay valid for the
// whole run.
std::string_view nameOf(int id) {
    return known(id) ? kCurves[static_cast<size_t>(id)].name : std::string_view{};
}

// An unknown id acts as linear, without a log line. x is not clamped here, so the caller keeps it
// from 0 to 1; outside that range the circle curves can take the root of a negative number.
double progress(int id, double x, double period) {
    if (!known(id)) {
        return x;
    }
    return kCurves[static_cast<size_t>(id)].fn(x, period);
}

}  // namespace cm::host::ease

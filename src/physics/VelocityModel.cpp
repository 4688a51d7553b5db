/*
 * Computes a speed over time from a table of curves, one per motion type. accelUpdate finds the
 * curve for the record's type, eases within the current step and moves on to the next when its
 * time is up. All progress is kept in the caller's Accel, so many records can share the constant
 * table.
 */
#include "physics/VelocityModel.h"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>

#include "physics/PhysicsError.h"

namespace cm::physics {

namespace {

struct Curve {
    int32_t type;
    std::vector<VelocityStep> steps;
};

VelocityStep hold(double d) {
    return {d, Ease::Hold, 0};
}
VelocityStep linear(double d, double delta) {
    return {d, Ease::Linear, delta};
}
VelocityStep quadIn(double d, double delta) {
    return {d, Ease::QuadIn, delta};
}
VelocityStep quadOut(double d, double delta) {
    return {d, Ease::QuadOut, delta};
}

// Sorted by type for the lookup.
const std::vector<Curve>& curves() {
    // Keep the types ascending when adding a curve, or the binary search will miss entries. The
    // table is static, so the spans handed out by velocitys() stay valid.
    static const std::vector<Curve> table = {
        {1, {quadIn(0.3, -900)}},
        {2, {hold(0.3), quadIn(0.2, 5000)}},
        {9, {quadIn(0.2, -1000), quadOut(0.2, 5000)}},
        {11, {quadOut(0.2, 500), quadIn(0.2, -500)}},
        {91, {quadOut(0.1, 1200)}},
        {92, {quadIn(0.1, -1200)}},
        {93, {quadOut(0.2, 5000)}},
        {101, {quadIn(0.2, 2000), hold(0.2), quadOut(0.2, -2000)}},
        {102, {quadIn(0.15, 2000)}},
        {111, {quadIn(0.3, -900)}},
        {112, {quadIn(0.3, -600)}},
        {311, {hold(0.2), quadIn(0.15, -1500)}},
        {1101, {hold(0.15), quadIn(0.2, -500)}},
        {1103, {quadIn(0.2, 800), hold(0.15)}},
        {2101, {hold(0.15), quadIn(0.2, 600)}},
        {2103, {quadIn(0.15, 1500)}},
        {2104, {quadIn(0.2, 1500)}},
        {2105, {quadIn(0.2, 1500)}},
        {3102, {hold(0.5), linear(0.5, -800), hold(0.5), linear(1, 800)}},
        {3103, {hold(0.4), linear(0.2, 3000), quadIn(0.1, 6000)}},
        {8001, {hold(0.2), quadIn(0.3, -1200)}},
    };
    return table;
}

const Curve* findCurve(int32_t type) {
    const auto& table = curves();
    auto it = std::lower_bound(table.begin(), table.end(), type,
                               [](const Curve& c, int32_t t) { return c.type < t; });
    // The search gives the first type not below the one asked for, so 3 lands on 9 and must be
    // rejected.
    return it != table.end() && it->type == type ? &*it : nullptr;
}

// b is the starting speed and c the whole change over d seconds. Halfway through, QuadIn has made
// a quarter of the change and QuadOut three quarters.
double ease(Ease e, double t, double b, double c, double d) {
    double p = t / d;
    switch (e) {
        case Ease::Linear:
            return b + c * p;
        case Ease::QuadIn:
            return b + c * p * p;
        case Ease::QuadOut:
            return b - c * p * (p - 2);
        case Ease::Hold:
            break;
    }
    return b;
}

}  // namespace

bool hasVelocityType(int32_t type) {
    return findCurve(type) != nullptr;
}

std::span<const VelocityStep> velocitys(int32_t type) {
    const Curve* curve = findCurve(type);
    if (!curve) {
        throw PhysicsError(fmt::format("velocity curve: unknown motion type {}", type));
    }
    return curve->steps;
}

double accelUpdate(Accel& accel, double dt) {
    std::span<const VelocityStep> steps = velocitys(accel.type);
    double speed = accel.stepVelocity;
    // Steps count from 1, and a finished curve sits one past the last.
    if (accel.step < 1 || accel.step > static_cast<int32_t>(steps.size())) {
        return speed;
    }
    const VelocityStep& step = steps[accel.step - 1];
    double time = accel.stepTime + dt;
    bool ended = time >= step.duration;
    if (ended) {
        time = step.duration;
    }
    speed = ease(step.ease, time, accel.stepVelocity, step.delta, step.duration);
    // stepVelocity stays the starting speed until the step ends; storing it earlier would ease
    // from an already eased value. Type 2 in step 2, from 0 with dt 0.1, returns 1250, then 5000
    // and moves to step 3.
    if (ended) {
        accel.stepVelocity = speed;
        accel.step += 1;
        time = 0;
    }
    accel.stepTime = time;
    return speed;
}

}  // namespace cm::physics

/*
 * Reduces a sector's two angles to edge vectors once, so that testing a point needs only products
 * and sign checks, without trigonometry.
 */
#include "core/FanRange.h"

#include <cmath>
#include <numbers>

namespace cm {

namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180.0;

// Counter-clockwise of the first edge and clockwise of the second.
bool between(double c1, double c2) {
    return c1 >= 0 && c2 <= 0;
}

}  // namespace

FanRange FanRange::create(double minAngle, double maxAngle, double radius) {
    const double a = minAngle * kRadPerDeg;
    const double b = maxAngle * kRadPerDeg;
    return FanRange(std::cos(a), std::sin(a), std::cos(b), std::sin(b), radius);
}

FanRange::Side FanRange::testPoint(double vx, double vy) const {
    const double r = radius;
    if (vx * vx + vy * vy > r * r) {
        return Side::Outside;
    }
    // Cross products of each edge with the point: for edges at 0 and 90 degrees, (1, 1) gives 1
    // and -1, so it is inside.
    if (between(minVX * vy - minVY * vx, maxVX * vy - maxVY * vx)) {
        return Side::Inside;
    }
    // The same test with vx negated.
    if (between(minVX * vy + minVY * vx, maxVX * vy + maxVY * vx)) {
        return Side::Mirrored;
    }
    return Side::Outside;
}

}  // namespace cm

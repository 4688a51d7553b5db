/*
 * Builds boxes from a centre and tests points and other boxes against them by plain comparisons of
 * corners.
 */
#include "core/AABB.h"

#include <ostream>

#include <fmt/printf.h>

namespace cm {

AABB AABB::createByCenter(const Vec& c, double hw, double hh) {
    return AABB(c.x - hw, c.y - hh, c.x + hw, c.y + hh);
}

bool AABB::isContainsXY(double px, double py) const {
    return minX <= px && px <= maxX && minY <= py && py <= maxY;
}

// Expects x0 <= x1 and y0 <= y1. The boxes meet only if their ranges overlap on both axes.
bool AABB::isIntersect(double x0, double y0, double x1, double y1) const {
    return minX <= x1 && minY <= y1 && x0 <= maxX && y0 <= maxY;
}

std::string AABB::toString() const {
    return fmt::sprintf("aabb:(%g, %g), (%g, %g)", static_cast<double>(minX), static_cast<double>(minY),
                        static_cast<double>(maxX), static_cast<double>(maxY));
}

std::ostream& operator<<(std::ostream& out, const AABB& b) {
    return out << b.toString();
}

}  // namespace cm

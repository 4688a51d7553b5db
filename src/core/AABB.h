#pragma once
// Axis-aligned box by its minimum and maximum corners, stored as 32-bit floats
// and computed with in double precision. Edges count as inside.

#include <iosfwd>
#include <string>

#include "core/Vec.h"

namespace cm {

struct AABB {
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;

    constexpr AABB() = default;
    constexpr explicit AABB(double x0, double y0 = 0, double x1 = 0, double y1 = 0)
        : minX(static_cast<float>(x0)),
          minY(static_cast<float>(y0)),
          maxX(static_cast<float>(x1)),
          maxY(static_cast<float>(y1)) {}

    // The box reaching hw and hh either side of c.
    static AABB createByCenter(const Vec& c, double hw, double hh);

    bool isContainsPoint(const Vec& p) const { return isContainsXY(p.x, p.y); }
    bool isContainsXY(double px, double py) const;
    // Touching counts as intersecting.
    bool isIntersectAABB(const AABB& b) const { return isIntersect(b.minX, b.minY, b.maxX, b.maxY); }
    bool isIntersect(double x0, double y0, double x1, double y1) const;

    // "aabb:(%g, %g), (%g, %g)"
    std::string toString() const;

    friend bool operator==(const AABB&, const AABB&) = default;
    friend std::ostream& operator<<(std::ostream& out, const AABB& b);
};

}  // namespace cm

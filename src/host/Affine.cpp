/*
 * Inverts a transform and boxes a transformed rectangle, both in plain float arithmetic.
 */
#include "host/Affine.h"

#include <algorithm>

namespace cm::host {

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    if (det == 0) {
        return {};
    }
    const float k = 1.0f / det;
    // Scale 2 with tx 10 gives k 1/4, a 0.5 and tx -5, which takes 16 back to 3.
    return {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
}

Rect2 Affine::applyToRect(const Rect2& r) const {
    // Rotation can make any corner outermost, so all four are compared.
    const Vec2 corners[] = {apply({r.x, r.y}), apply({r.maxX(), r.y}), apply({r.x, r.maxY()}),
                            apply({r.maxX(), r.maxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace cm::host

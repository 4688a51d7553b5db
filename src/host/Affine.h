#pragma once
// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.

#include "host/Geometry.h"

namespace cm::host {

struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This after `inner`: (this * inner)(p) == this(inner(p)).
    constexpr Affine operator*(const Affine& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    // The identity for a transform that cannot be inverted (a zero scale): nothing maps back.
    Affine inverse() const;
    // The axis-aligned box around the transformed rectangle.
    Rect2 applyToRect(const Rect2& r) const;
};

}  // namespace cm::host

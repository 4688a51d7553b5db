#pragma once
// Plain values the physics layer exchanges with its callers. Lengths are in
// pixels (the world's pixelPerMeter converts them), angles in degrees.

#include "core/AABB.h"
#include "core/Vec.h"

namespace cm::physics {

using cm::AABB;
using cm::Vec;

struct Filter {
    int categoryBits = 0;
    int maskBits = 0;
    int groupIndex = 0;
};

struct RayHit {
    Vec point;
    Vec normal;
    float fraction = 0;
};

}  // namespace cm::physics

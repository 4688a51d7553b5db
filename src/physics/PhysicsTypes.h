#pragma once
// Plain values the physics layer exchanges with its callers. Lengths are in
// pixels (the world's pixelPerMeter converts them), angles in degrees.
// Vec stands in for the core vector until that type lands; it has the same
// two-float layout, so switching is an alias change.

#include <memory>
#include <optional>

namespace cm::physics {

struct Vec {
    float x = 0;
    float y = 0;
    friend bool operator==(Vec, Vec) = default;
};

struct AABB {
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;
};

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

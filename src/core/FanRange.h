#pragma once
// A sector of a circle around an origin: the unit vectors of its two bounding
// angles and a radius, as 32-bit floats. Its point test also answers for the
// sector's mirror image across the vertical axis (a figure facing the other way).

namespace cm {

struct FanRange {
    float minVX = 0;
    float minVY = 0;
    float maxVX = 0;
    float maxVY = 0;
    float radius = 0;

    // Where testPoint finds a point; the numbers are the answers 1, -1 and false.
    enum class Side { Outside = 0, Inside = 1, Mirrored = -1 };

    constexpr FanRange() = default;
    constexpr explicit FanRange(double ax, double ay = 0, double bx = 0, double by = 0, double r = 0)
        : minVX(static_cast<float>(ax)),
          minVY(static_cast<float>(ay)),
          maxVX(static_cast<float>(bx)),
          maxVY(static_cast<float>(by)),
          radius(static_cast<float>(r)) {}

    // Angles in degrees, counter-clockwise from minAngle to maxAngle.
    static FanRange create(double minAngle, double maxAngle, double radius);

    // (vx, vy) relative to the origin. Edges and the origin count as inside; a
    // point inside both the sector and its mirror image is Inside.
    Side testPoint(double vx, double vy) const;

    friend bool operator==(const FanRange&, const FanRange&) = default;
};

}  // namespace cm

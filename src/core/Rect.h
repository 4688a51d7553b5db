#pragma once
// Axis-aligned rectangle by lower-left corner and size, stored as 32-bit floats
// and computed with in double precision. Edges count as inside.

#include <iosfwd>
#include <optional>
#include <string>

#include "core/Vec.h"

namespace cm {

// Where a segment first crosses a rectangle's edge, and the edge's inward normal.
struct RayHit {
    double px = 0;
    double py = 0;
    double nx = 0;
    double ny = 0;
    friend bool operator==(const RayHit&, const RayHit&) = default;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Rect() = default;
    constexpr explicit Rect(double rx, double ry = 0, double w = 0, double h = 0)
        : x(static_cast<float>(rx)),
          y(static_cast<float>(ry)),
          width(static_cast<float>(w)),
          height(static_cast<float>(h)) {}

    // (px, py) is the left-top corner.
    static Rect createLT(double px, double py, double w, double h);
    // (px, py) is the centre.
    static Rect createCenter(double px, double py, double w, double h);
    // (px, py) is on the top edge; the lower-left corner is (px + w / 2, py - h).
    static Rect createMT(double px, double py, double w, double h);

    bool isContainsPoint(const Vec& p) const { return isContainsXY(p.x, p.y); }
    bool isContainsXY(double px, double py) const;
    // Touching counts as intersecting.
    bool isIntersectRect(const Rect& s) const;

    // In place; each returns this rectangle.
    Rect& centerExtend(double w, double h);
    Rect& leftExtend(double w, std::optional<double> h = std::nullopt);
    // The height grows by h, half below and half above.
    Rect& bottomExtend(double h);
    Rect& merge(const Rect& s);
    // In place: scaled by s about the centre.
    void centerScale(double s);

    XY getCenterXY() const;
    double getMaxX() const { return static_cast<double>(x) + width; }
    double getMaxY() const { return static_cast<double>(y) + height; }

    // The first edge, in the order bottom, right, top, left, that the segment A-B
    // strictly crosses; nothing when it crosses none.
    std::optional<RayHit> raycast(double ax, double ay, double bx, double by) const;

    // "x:%g, y:%g, width:%g, height:%g"
    std::string toString() const;

    friend Rect operator+(const Rect& r, const Vec& v);
    friend bool operator==(const Rect&, const Rect&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Rect& r);
};

}  // namespace cm

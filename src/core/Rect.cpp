/*
 * Builds, grows, combines and tests axis-aligned rectangles held as a lower-left corner and a
 * size. The create functions turn other anchor points into that corner; the extend, scale and
 * merge functions rewrite the rectangle in place. Right and top edges are not stored but worked
 * out from corner and size, so code that moves x or y must adjust the size too if the far edge is
 * to stay put.
 */
#include "core/Rect.h"

#include <algorithm>
#include <array>
#include <ostream>

#include <fmt/printf.h>

#include "core/MathExt.h"

namespace cm {

Rect Rect::createLT(double px, double py, double w, double h) {
    return Rect(px, py - h, w, h);
}

Rect Rect::createCenter(double px, double py, double w, double h) {
    return Rect(px - w / 2, py - h / 2, w, h);
}

Rect Rect::createMT(double px, double py, double w, double h) {
    return Rect(px + w / 2, py - h, w, h);
}

bool Rect::isContainsXY(double px, double py) const {
    return x <= px && px <= getMaxX() && y <= py && py <= getMaxY();
}

bool Rect::isIntersectRect(const Rect& s) const {
    // On each axis, two spans overlap when neither starts after the other ends.
    return x <= s.getMaxX() && y <= s.getMaxY() && s.x <= getMaxX() && s.y <= getMaxY();
}

Rect operator+(const Rect& r, const Vec& v) {
    return Rect(static_cast<double>(r.x) + v.x, static_cast<double>(r.y) + v.y, r.width, r.height);
}

Rect& Rect::centerExtend(double w, double h) {
    *this = Rect(x - w / 2, y - h / 2, width + w, height + h);
    return *this;
}

Rect& Rect::leftExtend(double w, std::optional<double> h) {
    // x moves left by w and the width grows by w, so the right edge stays in place.
    x = static_cast<float>(x - w);
    width = static_cast<float>(width + w);
    if (h) {
        y = static_cast<float>(y - *h / 2);
        height = static_cast<float>(height + *h);
    }
    return *this;
}

Rect& Rect::bottomExtend(double h) {
    y = static_cast<float>(y - h / 2);
    height = static_cast<float>(height + h);
    return *this;
}

void Rect::centerScale(double s) {
    // Growing by -width * (1 - s) leaves width * s: width 10 with s 0.5 loses 5, and x moves right
    // by 2.5.
    centerExtend(-width * (1 - s), -height * (1 - s));
}

Rect& Rect::merge(const Rect& s) {
    const double left = std::min<double>(x, s.x);
    const double bottom = std::min<double>(y, s.y);
    const double right = std::max(getMaxX(), s.getMaxX());
    const double top = std::max(getMaxY(), s.getMaxY());
    *this = Rect(left, bottom, right - left, top - bottom);
    return *this;
}

XY Rect::getCenterXY() const {
    return {x + width / 2.0, y + height / 2.0};
}

std::optional<RayHit> Rect::raycast(double ax, double ay, double bx, double by) const {
    const XY lb{x, y};
    const XY rb{getMaxX(), y};
    const XY rt{getMaxX(), getMaxY()};
    const XY lt{x, getMaxY()};
    struct Edge {
        XY from, to, normal;
    };
    const std::array<Edge, 4> edges{{
        {lb, rb, {0, 1}},   // bottom
        {rb, rt, {-1, 0}},  // right
        {rt, lt, {0, -1}},  // top
        {lt, lb, {1, 0}},   // left
    }};
    // Edge order decides, not distance from A: a segment coming from above and running right
    // through reports the bottom edge.
    for (const Edge& e : edges) {
        if (const auto p = mathx::isSegmentIntersect(ax, ay, bx, by, e.from.x, e.from.y, e.to.x, e.to.y)) {
            return RayHit{p->x, p->y, e.normal.x, e.normal.y};
        }
    }
    return std::nullopt;
}

std::string Rect::toString() const {
    return fmt::sprintf("x:%g, y:%g, width:%g, height:%g", static_cast<double>(x), static_cast<double>(y),
                        static_cast<double>(width), static_cast<double>(height));
}

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << r.toString();
}

}  // namespace cm

/*
 * Does the arithmetic behind Vec. The operators build new vectors, and the in-place methods assign
 * the result of those operators or of getNormalize. Both ways of getting a unit direction go
 * through normalizeXY, and the distance tests share getDistance2. Very small inputs count as zero,
 * but length, normalizeXY and getDistance each have their own cutoff.
 */
#include "core/Vec.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>

#include <fmt/printf.h>

namespace cm {

namespace {

// Degree conversions as the math extensions define them: a factor each way.
constexpr double kDegPerRad = 180.0 / std::numbers::pi;
constexpr double kRadPerDeg = std::numbers::pi / 180.0;

}  // namespace

Vec operator+(const Vec& a, const Vec& b) {
    return {static_cast<double>(a.x) + b.x, static_cast<double>(a.y) + b.y};
}

Vec operator-(const Vec& a, const Vec& b) {
    return {static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y};
}

Vec operator*(const Vec& a, double n) {
    return {a.x * n, a.y * n};
}

Vec operator-(const Vec& a) {
    return {-static_cast<double>(a.x), -static_cast<double>(a.y)};
}

// Divides component by component; a zero component in b yields an infinity or NaN there.
Vec operator/(const Vec& a, const Vec& b) {
    return {static_cast<double>(a.x) / b.x, static_cast<double>(a.y) / b.y};
}

std::ostream& operator<<(std::ostream& out, const Vec& v) {
    return out << v.toString();
}

Vec Vec::sub(const Vec& w) const {
    return *this - w;
}

Vec Vec::getNormalize() const {
    const XY n = normalizeXY(x, y);
    return {n.x, n.y};
}

// Complex multiplication: the angles add and the lengths multiply, so w must have length 1 for a
// pure turn. (1, 0) by (0, 1) gives (0, 1).
Vec Vec::rotateBy(const Vec& w) const {
    const double vx = x;
    const double vy = y;
    return {vx * w.x - vy * w.y, vx * w.y + vy * w.x};
}

Vec& Vec::mul(double n) {
    *this = *this * n;
    return *this;
}

Vec& Vec::normalize() {
    *this = getNormalize();
    return *this;
}

double Vec::cross(const Vec& w) const {
    return static_cast<double>(x) * w.y - static_cast<double>(y) * w.x;
}

// The cutoff is on the squared length, so lengths below about 0.0003 read as 0.
double Vec::length() const {
    const double s = dot(*this);
    return s < 0.0000001 ? 0.0 : std::sqrt(s);
}

double Vec::getRadian() const {
    return std::atan2(static_cast<double>(y), static_cast<double>(x));
}

double Vec::getDegree() const {
    return getRadian() * kDegPerRad;
}

double Vec::getRadianByVec(const Vec& w) const {
    const double lengths = length() * w.length();
    if (lengths == 0) {
        return 0;  // no direction to measure against
    }
    // Rounding can carry the cosine of parallel vectors just past 1.
    return std::acos(std::clamp(dot(w) / lengths, -1.0, 1.0));
}

double Vec::getDegreeByVec(const Vec& w) const {
    return getRadianByVec(w) * kDegPerRad;
}

XY Vec::getDirectionXY(double tx, double ty) const {
    return normalizeXY(tx - x, ty - y);
}

bool Vec::isInCricle(const Vec& t, double radius) const {
    if (radius == -1) {
        return true;
    }
    return getDistance2(*this, t) <= radius * radius;
}

std::string Vec::toString() const {
    return fmt::sprintf("x:%g, y:%g", static_cast<double>(x), static_cast<double>(y));
}

Vec Vec::createByRadian(double r) {
    return {std::cos(r), std::sin(r)};
}

Vec Vec::createByDegree(double d) {
    return createByRadian(d * kRadPerDeg);
}

// A length below about 0.003 gives (0, 0) instead of a division by almost nothing. The cutoff is
// higher than in length(): (0.001, 0) has a length but no direction.
XY Vec::normalizeXY(double vx, double vy) {
    const double s = vx * vx + vy * vy;
    if (s < 0.00001) {
        return {0, 0};
    }
    const double len = std::sqrt(s);
    return {vx / len, vy / len};
}

double Vec::getDistance2(const Vec& a, const Vec& b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return dx * dx + dy * dy;
}

// Squares up to 0.1 answer 0, so points 0.3 apart (0.09) have distance 0; getDistance2 keeps such
// small gaps.
double Vec::getDistance(const Vec& a, const Vec& b) {
    const double s = getDistance2(a, b);
    return s > 0.1 ? std::sqrt(s) : 0.0;
}

}  // namespace cm

#pragma once
// Two-dimensional vector of the whole system. Components are stored as 32-bit
// floats; every computation on them runs in double precision, and methods that
// answer plain numbers give the double results unrounded.

#include <iosfwd>
#include <string>

namespace cm {

// Two plain numbers answered together (a point, a direction, a pair of coordinates).
struct XY {
    double x = 0;
    double y = 0;
    friend bool operator==(const XY&, const XY&) = default;
};

struct Vec {
    float x = 0;
    float y = 0;

    constexpr Vec() = default;
    constexpr explicit Vec(double vx) : x(static_cast<float>(vx)) {}
    constexpr Vec(double vx, double vy) : x(static_cast<float>(vx)), y(static_cast<float>(vy)) {}

    // The shared zero vector, used as a default and never changed.
    static const Vec ZERO;

    // New vectors.
    Vec sub(const Vec& w) const;
    Vec getNormalize() const;
    Vec rotateBy(const Vec& w) const;
    Vec localToWorld(const Vec& r) const { return rotateBy(r); }
    Vec getLPerp() const { return Vec(-static_cast<double>(y), x); }
    Vec getRPerp() const { return Vec(y, -static_cast<double>(x)); }

    // In place; return this vector.
    Vec& mul(double n);
    Vec& normalize();

    // Plain numbers.
    double dot(const Vec& w) const { return dotXY(w.x, w.y); }
    double dotXY(double wx, double wy) const { return x * wx + y * wy; }
    double cross(const Vec& w) const;
    XY getLPerpXY() const { return {-static_cast<double>(y), x}; }
    XY getRPerpXY() const { return {y, -static_cast<double>(x)}; }
    double length() const;
    double length2() const { return dot(*this); }
    double getRadian() const;
    double getDegree() const;
    double getRadianByVec(const Vec& w) const;
    double getDegreeByVec(const Vec& w) const;
    XY getXY() const { return {x, y}; }
    XY getDirection(const Vec& t) const { return getDirectionXY(t.x, t.y); }
    XY getDirectionXY(double tx, double ty) const;
    // A radius of -1 means no limit; the edge counts as inside.
    bool isInCricle(const Vec& t, double radius) const;

    // "x:%g, y:%g"
    std::string toString() const;

    // Operations of the type.
    static Vec createByRadian(double r);
    static Vec createByDegree(double d);
    static XY normalizeXY(double vx, double vy);
    static double getDistance2(const Vec& a, const Vec& b);
    static double getDistance(const Vec& a, const Vec& b);
    // Any two objects with getPosition() answering x and y, such as nodes.
    template <class A, class B>
    static bool isNodeInRange(const A& nodeA, const B& nodeB, double range) requires
        requires(const A& a, const B& b) {
        a.getPosition().x;
        b.getPosition().y;
    }
    {
        const auto pa = nodeA.getPosition();
        const auto pb = nodeB.getPosition();
        const double dx = static_cast<double>(pb.x) - pa.x;
        const double dy = static_cast<double>(pb.y) - pa.y;
        return dx * dx + dy * dy <= range * range;
    }

    friend Vec operator+(const Vec& a, const Vec& b);
    friend Vec operator-(const Vec& a, const Vec& b);
    friend Vec operator*(const Vec& a, double n);
    friend Vec operator-(const Vec& a);
    friend Vec operator/(const Vec& a, const Vec& b);
    friend bool operator==(const Vec&, const Vec&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Vec& v);
};

inline constexpr Vec Vec::ZERO{};

// The name that record declarations of the actions use.
using Vec2 = Vec;

}  // namespace cm

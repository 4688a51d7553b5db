/*
 * Turns pixel values into Box2D shapes and filters, throwing PhysicsError for input it refuses.
 * For polygons the testing sits in polygonProblem: it converts the points, wraps them in a hull
 * and measures its area, then returns a reason instead of throwing, so that a caller can merely
 * ask. polygon() turns that reason into an exception. Nothing is kept between calls.
 */
#include "physics/ShapeGeometry.h"

#include <cmath>

#include <fmt/format.h>

#include "physics/PhysicsError.h"

namespace cm::physics::geometry {

namespace {

// Corners in counter-clockwise order; a count of 0 means that no hull was found.
struct Hull {
    b2Vec2 points[b2_maxPolygonVertices];
    int count = 0;
};

// The welding and gift wrapping b2PolygonShape::Set does, so that its
// degenerate cases are found before Box2D sees them.
Hull convexHull(const b2Vec2* in, int n) {
    // Points closer than this, in metres, merge into the first of them.
    const float weld = 0.5f * b2_linearSlop;
    b2Vec2 ps[b2_maxPolygonVertices];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        bool unique = true;
        for (int j = 0; j < count; ++j) {
            if (b2DistanceSquared(in[i], ps[j]) < weld * weld) {
                unique = false;
                break;
            }
        }
        if (unique) {
            ps[count++] = in[i];
        }
    }
    Hull hull;
    if (count < 3) {
        return hull;
    }
    // The rightmost point, the lowest one on a tie, is certain to be a corner, so the walk can
    // start and end there.
    int i0 = 0;
    for (int i = 1; i < count; ++i) {
        if (ps[i].x > ps[i0].x || (ps[i].x == ps[i0].x && ps[i].y < ps[i0].y)) {
            i0 = i;
        }
    }
    int indices[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        // Stops a walk that does not get back to its start, which rounding could cause, before it
        // writes past the end of indices.
        if (m == b2_maxPolygonVertices) {
            return Hull{};
        }
        indices[m] = ih;
        int ie = 0;
        for (int j = 1; j < count; ++j) {
            // The candidate must not be the current corner itself, so the next point takes its
            // place.
            if (ie == ih) {
                ie = j;
                continue;
            }
            b2Vec2 r = ps[ie] - ps[indices[m]];
            b2Vec2 v = ps[j] - ps[indices[m]];
            float c = b2Cross(r, v);
            // A negative cross product puts j to the right of the line to the candidate, making j
            // the better next corner. On a tie the farther point wins, which drops points in the
            // middle of a side. In the unit square, from (1, 0), candidate (0, 0) loses to (1, 1)
            // because the product is -1.
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared())) {
                ie = j;
            }
        }
        ++m;
        ih = ie;
        if (ie == i0) {
            break;
        }
    }
    for (int i = 0; i < m; ++i) {
        hull.points[i] = ps[indices[i]];
    }
    hull.count = m;
    return hull;
}

// Sums a fan of triangles from the first corner: the unit square gives 0.5 + 0.5 = 1.
float area(const Hull& hull) {
    float a = 0;
    for (int i = 1; i + 1 < hull.count; ++i) {
        a += 0.5f * b2Cross(hull.points[i] - hull.points[0], hull.points[i + 1] - hull.points[0]);
    }
    return a;
}

[[noreturn]] void refuse(const char* op, const std::string& why) {
    throw PhysicsError(fmt::format("{}: {}", op, why));
}

}  // namespace

void checkFinite(const char* op, std::initializer_list<float> values) {
    for (float v : values) {
        if (!std::isfinite(v)) {
            refuse(op, "a value is not a finite number");
        }
    }
}

std::string polygonProblem(float ppm, std::span<const float> pointList) {
    if (pointList.size() % 2 != 0) {
        return fmt::format("odd number of coordinates ({})", pointList.size());
    }
    size_t n = pointList.size() / 2;
    // Must come before the copy below, since points has a fixed size.
    if (n < 3 || n > b2_maxPolygonVertices) {
        return fmt::format("{} vertices; a polygon takes 3 to {}", n, b2_maxPolygonVertices);
    }
    b2Vec2 points[b2_maxPolygonVertices];
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(pointList[2 * i]) || !std::isfinite(pointList[2 * i + 1])) {
            return "a vertex is not a finite number";
        }
        points[i] = toB2(ppm, pointList[2 * i], pointList[2 * i + 1]);
    }
    Hull hull = convexHull(points, static_cast<int>(n));
    // Catches points that lie on one line or nearly so.
    if (hull.count < 3 || area(hull) <= 2 * b2_epsilon) {
        return "the vertices enclose no area";
    }
    return {};
}

b2PolygonShape polygon(float ppm, std::span<const float> pointList) {
    if (std::string why = polygonProblem(ppm, pointList); !why.empty()) {
        refuse("polygon", why);
    }
    b2Vec2 points[b2_maxPolygonVertices];
    size_t n = pointList.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        points[i] = toB2(ppm, pointList[2 * i], pointList[2 * i + 1]);
    }
    b2PolygonShape shape;
    // Set takes the convex hull itself, so a dented outline is accepted and filled out to its
    // hull.
    shape.Set(points, static_cast<int32>(n));
    return shape;
}

b2PolygonShape box(float ppm, float width, float height, Vec anchor, Vec offset) {
    // Comes first because comparisons with NaN are false, so NaN would slip through the size test
    // below.
    checkFinite("box", {width, height, anchor.x, anchor.y, offset.x, offset.y});
    if (width <= 0 || height <= 0 || (width / ppm) * (height / ppm) <= 2 * b2_epsilon) {
        refuse("box", fmt::format("size {} x {} encloses no area", width, height));
    }
    // The anchor is the fraction of the box that lies left of and below the offset point. A 100 x
    // 50 box with anchor (0, 0) and no offset has its centre at (50, 25); with (0.5, 0.5) the
    // centre is (0, 0).
    float left = -anchor.x * width + offset.x;
    float bottom = -anchor.y * height + offset.y;
    b2PolygonShape shape;
    shape.SetAsBox(width / 2 / ppm, height / 2 / ppm, toB2(ppm, left + width / 2, bottom + height / 2), 0);
    return shape;
}

b2CircleShape circle(float ppm, float radius, float centerX, float centerY) {
    checkFinite("circle", {radius, centerX, centerY});
    if (radius <= 0) {
        refuse("circle", fmt::format("radius {} is not above 0", radius));
    }
    b2CircleShape shape;
    shape.m_radius = radius / ppm;
    shape.m_p = toB2(ppm, centerX, centerY);
    return shape;
}

b2EdgeShape edge(float ppm, float x1, float y1, float x2, float y2) {
    checkFinite("edge", {x1, y1, x2, y2});
    b2Vec2 a = toB2(ppm, x1, y1);
    b2Vec2 b = toB2(ppm, x2, y2);
    // Ends no farther apart than Box2D's slop count as one point.
    if (b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop) {
        refuse("edge", "the two ends are the same point");
    }
    b2EdgeShape shape;
    shape.SetTwoSided(a, b);
    return shape;
}

b2Filter filter(int categoryBits, int maskBits, int groupIndex, const char* op) {
    // Checked before the casts, which would silently drop high bits: 0x10001 would become 0x0001.
    if (categoryBits < 0 || categoryBits > 0xFFFF || maskBits < 0 || maskBits > 0xFFFF) {
        refuse(op, fmt::format("category 0x{:X} or mask 0x{:X} is outside the 16 category bits", categoryBits,
                               maskBits));
    }
    if (groupIndex < -32768 || groupIndex > 32767) {
        refuse(op, fmt::format("group index {} does not fit 16 bits", groupIndex));
    }
    b2Filter f;
    f.categoryBits = static_cast<uint16>(categoryBits);
    f.maskBits = static_cast<uint16>(maskBits);
    f.groupIndex = static_cast<int16>(groupIndex);
    return f;
}

void checkMaterial(float friction, float restitution, float density, const char* op) {
    checkFinite(op, {friction, restitution, density});
    if (density < 0) {
        refuse(op, fmt::format("density {} is below 0", density));
    }
}

}  // namespace cm::physics::geometry

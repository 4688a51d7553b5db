#pragma once
// Box2D geometry from the layer's pixel values, checked first: Box2D asserts
// (and so ends the process) on degenerate polygons and bad numbers, so those
// are refused here with a PhysicsError instead.

#include <span>
#include <string>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "physics/Definitions.h"
#include "physics/PhysicsTypes.h"

namespace cm::physics::geometry {

b2PolygonShape box(float ppm, float width, float height, Vec anchor, Vec offset);
b2PolygonShape polygon(float ppm, std::span<const float> pointList);
// Empty when the list makes a polygon, else why not.
std::string polygonProblem(float ppm, std::span<const float> pointList);
b2CircleShape circle(float ppm, float radius, float centerX, float centerY);
b2EdgeShape edge(float ppm, float x1, float y1, float x2, float y2);

b2Filter filter(int categoryBits, int maskBits, int groupIndex, const char* op);
void checkMaterial(float friction, float restitution, float density, const char* op);
void checkFinite(const char* op, std::initializer_list<float> values);

inline b2Vec2 toB2(float ppm, float x, float y) {
    return {x / ppm, y / ppm};
}
inline Vec fromB2(float ppm, const b2Vec2& v) {
    return {v.x * ppm, v.y * ppm};
}

}  // namespace cm::physics::geometry

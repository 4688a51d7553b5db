/*
 * Builds the default body and shape records and measures the outlines of boxes and polygons.
 * Coordinate lists are checked for an even count before they are read in pairs. The border helpers
 * fill a record the caller supplies, in the units of their input.
 */
#include "physics/Definitions.h"

#include <algorithm>

#include <fmt/format.h>

#include "physics/PhysicsError.h"

namespace cm::physics {

namespace {

BodyDef bodyBase(int32_t type, const BodyDefPatch& t) {
    BodyDef def;
    def.type = type;
    def.allowSleep = 1;
    def.awake = 1;
    def.active = 1;
    def.gravityScale = 1;
    // The patch runs last, so it can override the defaults and even the type. An empty function is
    // skipped because calling it would throw.
    if (t) {
        t(def);
    }
    return def;
}

void checkCoords(std::span<const float> coords, const char* op) {
    if (coords.size() % 2 != 0) {
        throw PhysicsError(fmt::format("{}: odd number of coordinates ({})", op, coords.size()));
    }
}

}  // namespace

BodyDef StaticBodyDef(const BodyDefPatch& t) {
    return bodyBase(BODY_TYPE_STATIC, t);
}

BodyDef DynamicBodyDef(const BodyDefPatch& t) {
    return bodyBase(BODY_TYPE_DYNAMIC, t);
}

ShapeDef DefaultShapeDef() {
    ShapeDef def;
    def.friction = 0.2f;
    def.categoryBits = 0x0001;
    def.maskBits = 0xFFFF;
    return def;
}

PointList makePointList(std::span<const float> coords) {
    checkCoords(coords, "PointList");
    if (coords.size() > 2 * kPointListVertices) {
        throw PhysicsError(
            fmt::format("PointList: {} vertices given, room for {}", coords.size() / 2, kPointListVertices));
    }
    PointList list;
    float* out = &list.x1;
    for (size_t i = 0; i < coords.size(); ++i) {
        out[i] = coords[i];
    }
    return list;
}

void getBoxShapeBorder(BorderInfo& info, float width, float height, Vec anchor, Vec offset) {
    // For width 100, height 40, the centre anchor and offset (0, 10), left is -50 and bottom is
    // -10, so the top corners lie at (-50, 30) and (50, 30).
    float left = -anchor.x * width + offset.x;
    float bottom = -anchor.y * height + offset.y;
    info.leftX = left;
    info.leftY = bottom + height;
    info.rightX = left + width;
    info.rightY = bottom + height;
    info.minY = bottom;
    info.maxY = bottom + height;
}

void getPolygonBorder(BorderInfo& info, std::span<const float> pointList) {
    checkCoords(pointList, "getPolygonBorder");
    // Zero passes the even-count check, and the code below reads the first vertex unconditionally.
    if (pointList.empty()) {
        throw PhysicsError("getPolygonBorder: no vertices");
    }
    // Both are indices of x coordinates, with the matching y at index + 1. For (0, 0), (4, 1), (4,
    // 3), (0, 5) the strict comparisons keep left at 0 and right at 2.
    size_t left = 0;
    size_t right = 0;
    float minY = pointList[1];
    for (size_t i = 2; i < pointList.size(); i += 2) {
        if (pointList[i] < pointList[left]) {
            left = i;
        }
        if (pointList[i] > pointList[right]) {
            right = i;
        }
        minY = std::min(minY, pointList[i + 1]);
    }
    info.leftX = pointList[left];
    info.leftY = pointList[left + 1];
    info.rightX = pointList[right];
    info.rightY = pointList[right + 1];
    info.minY = minY;
}

}  // namespace cm::physics

#pragma once
// The definition records handed to the world when bodies and shapes are made,
// the body-type constants, and the border helpers for shape edges.
// The records keep a fixed field order and width (int32, float32, pointer).
// A record written with designated initializers (ShapeDef{.density = 4})
// holds exactly the fields given, all others 0; the named makers apply the
// defaults.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "physics/PhysicsTypes.h"

namespace cm::physics {

inline constexpr int32_t BODY_TYPE_STATIC = 0;
inline constexpr int32_t BODY_TYPE_KINEMATIC = 1;
inline constexpr int32_t BODY_TYPE_DYNAMIC = 2;

struct BodyDef {
    int32_t type = 0;
    float x = 0;
    float y = 0;
    float angle = 0;
    float vx = 0;
    float vy = 0;
    float angularVelocity = 0;
    float linearDamping = 0;
    float angularDamping = 0;
    int32_t allowSleep = 0;
    int32_t awake = 0;
    int32_t fixedRotation = 0;
    int32_t bullet = 0;
    int32_t active = 0;
    void* userData = nullptr;
    float gravityScale = 0;
    int32_t isContinue = 0;
    int32_t isVelocityAngle = 0;
};

inline constexpr int kPointListVertices = 8;

struct PointList {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    float x5 = 0, y5 = 0, x6 = 0, y6 = 0, x7 = 0, y7 = 0, x8 = 0, y8 = 0;

    float coord(int i) const { return (&x1)[i]; }
    Vec vertex(int i) const { return {coord(2 * i), coord(2 * i + 1)}; }
};

struct ShapeDef {
    void* shape = nullptr;
    void* userData = nullptr;
    float friction = 0;
    float restitution = 0;
    float density = 0;
    int32_t isGround = 0;
    int32_t isSensor = 0;
    int32_t categoryBits = 0;
    int32_t maskBits = 0;
    int32_t groupIndex = 0;
    int32_t notBeginCallback = 0;
    int32_t notEndCallback = 0;
};

static_assert(offsetof(BodyDef, userData) > offsetof(BodyDef, active) &&
              offsetof(BodyDef, isVelocityAngle) > offsetof(BodyDef, isContinue));
static_assert(sizeof(PointList) == 16 * sizeof(float));
static_assert(offsetof(ShapeDef, friction) == 2 * sizeof(void*) &&
              offsetof(ShapeDef, notEndCallback) == 2 * sizeof(void*) + 9 * 4);

using BodyDefPatch = std::function<void(BodyDef&)>;

// allowSleep, awake and active 1, gravityScale 1, static; then the patch.
BodyDef StaticBodyDef(const BodyDefPatch& t = {});
// The same, dynamic.
BodyDef DynamicBodyDef(const BodyDefPatch& t = {});
// friction 0.2, category 0x0001, mask 0xFFFF, all else 0.
ShapeDef DefaultShapeDef();

// A vertex list from flat coordinates x1, y1, x2, y2, ...; vertices not given
// are 0. More than 16 numbers, or an odd count, throws PhysicsError.
PointList makePointList(std::span<const float> coords);

struct BorderInfo {
    float leftX = 0;
    float leftY = 0;
    float rightX = 0;
    float rightY = 0;
    float minY = 0;
    std::optional<float> maxY;
};

// The top corners and the vertical extent of a box placed as addBoxShape does.
void getBoxShapeBorder(BorderInfo& info, float width, float height, Vec anchor = {0.5f, 0.5f},
                       Vec offset = {});
// Leftmost and rightmost vertex (the earlier on equal x) and the lowest y;
// maxY is left as it was. An empty or odd list throws PhysicsError.
void getPolygonBorder(BorderInfo& info, std::span<const float> pointList);

}  // namespace cm::physics

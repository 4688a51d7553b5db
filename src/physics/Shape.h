#pragma once
// A shape of a body (see Physics.h for units and lifetimes). Made by the
// body's add...Shape operations; after removal, or once its body or world is
// destroyed, every call throws PhysicsError. The reset operations rebuild the
// Box2D fixture under the same wrapper, keeping the material and the filter.

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"
#include "physics/Physics.h"
#include "physics/PhysicsOwner.h"

class b2Fixture;
class b2Shape;

namespace cm::physics {

class Body;

struct ShapeInfo {
    std::string kind;         // "Circle", "Edge", "Polygon" or "Chain"
    std::vector<Vec> points;  // circle: the centre; edge: its ends; else the vertices
    float radius = 0;
};

class Shape : public PhysicsOwner, public std::enable_shared_from_this<Shape> {
    struct Key {};

public:
    Shape(Key, Body& body, b2Fixture* fixture, Handle handle, const ShapeDef& def);

    Handle handle() const { return m_handle; }
    bool alive() const { return m_handle != 0; }
    Body* body() const { return m_body; }
    void* userData() const { return m_userData; }
    // The categoryBits the shape was made with (later filters leave it).
    int category() const { return m_category; }
    const Value& passWay() const { return m_passWay; }

    // Null, or the shape itself while a one-way rule is set.
    PhysicsOwner* m_owner = nullptr;

    int getType() const;
    void setIsSensor(bool isSensor);
    bool isSensor() const;
    // Bits must fit Box2D's 16-bit filter; the group its 16-bit index.
    void setFilter(int categoryBits, int maskBits, int groupIndex);
    Filter getFilter() const;
    void refilter();
    void setFilterMaskBit(int bit);
    int getFilterMaskBit() const;
    void setFilterMaskBitOr(std::initializer_list<std::string_view> names);
    void setFilterMaskBitXOr(std::initializer_list<std::string_view> names);
    void setDensity(float density);
    float getDensity() const;
    void setFriction(float friction);
    float getFriction() const;
    void setRestitution(float restitution);
    float getRestitution() const;
    AABB getAABB(int childIndex = 0) const;
    void setIsGround(bool isGround);
    bool isGround() const;
    void disableCallback();
    void enableCallback();
    bool beginCallbackEnabled() const { return !m_notBegin; }
    bool endCallbackEnabled() const { return !m_notEnd; }
    std::optional<RayHit> rayCast(float x1, float y1, float x2, float y2) const;
    bool testPoint(float x, float y) const;
    void removeFromBody();
    void destroy() { removeFromBody(); }
    void resetBox(float width, float height, Vec anchor = {0.5f, 0.5f}, Vec offset = {});
    void resetPolygon(std::span<const float> pointList);
    // Whether resetPolygon / addPolygonShape would take the list.
    bool isValidVertices(std::span<const float> pointList) const;
    void resetEdge(float x1, float y1, float x2, float y2);
    void resetCircle(float radius, float centerX = 0, float centerY = 0);
    ShapeInfo getShapeInfo() const;

    // One-way passage: 0 off; "up"/1, "down"/-1, "left"/2, "right"/-2, "all"/12;
    // any other value is stored and always collides.
    void setPassWay(int way);
    void setPassWay(std::string_view way);
    bool hasPassWayRule() const { return m_rule != Rule::Off; }
    // The one-way rule: whether `target` collides with this shape.
    bool onBeginContact(Body& target, Contact& contact) override;

private:
    friend class Body;
    friend class Physics;

    enum class Rule { Off, Up, Down, Left, Right, All, Always };

    b2Fixture& live(const char* op) const;
    float ppm() const;
    void rebuild(const b2Shape& geometry);
    void applyPassWay(Value stored, Rule rule);
    void detach();

    Handle m_handle = 0;
    b2Fixture* m_fixture = nullptr;
    Body* m_body = nullptr;
    void* m_userData = nullptr;
    int m_category = 0;
    bool m_isGround = false;
    bool m_notBegin = false;
    bool m_notEnd = false;
    Value m_passWay{0};
    Rule m_rule = Rule::Off;
};

}  // namespace cm::physics

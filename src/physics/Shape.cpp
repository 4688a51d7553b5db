/*
 * Wraps a single Box2D fixture for callers that work in pixels. Operations that touch the fixture
 * go through live(), which throws once detach() has cleared the pointers; the scale is then read
 * from the body's world to convert values. The reset operations build and check their new geometry
 * before rebuild() swaps the fixture, so refused input leaves the old one in place. One-way
 * passage is state of the wrapper: setPassWay picks a rule and switches the contact callbacks, and
 * onBeginContact judges a contact by that rule.
 */
#include "physics/Shape.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <fmt/format.h>

#include "physics/Body.h"
#include "physics/CollisionBits.h"
#include "physics/PhysicsError.h"
#include "physics/ShapeGeometry.h"

namespace cm::physics {

// The definition's numeric flags count as set for any non-zero value. The fixture pointer is
// borrowed: the Box2D body owns the fixture.
Shape::Shape(Key, Body& body, b2Fixture* fixture, Handle handle, const ShapeDef& def)
    : m_handle(handle),
      m_fixture(fixture),
      m_body(&body),
      m_userData(def.userData),
      m_category(def.categoryBits),
      m_isGround(def.isGround != 0),
      m_notBegin(def.notBeginCallback != 0),
      m_notEnd(def.notEndCallback != 0) {}

// The null check covers m_body too, since detach() clears both together, so m_body and ppm() may
// be used once this has returned. `op` only names the caller in the message.
b2Fixture& Shape::live(const char* op) const {
    if (!m_fixture) {
        throw PhysicsError(fmt::format("Shape::{}: the shape is removed, or its body or world is gone", op));
    }
    return *m_fixture;
}

float Shape::ppm() const {
    return m_body->m_physics->m_ppm;
}

// Leaves an empty shell for callers that still hold the wrapper: the zero handle makes alive()
// false and the null fixture makes live() throw. The fixture itself is not destroyed here.
void Shape::detach() {
    m_owner = nullptr;
    m_body = nullptr;
    m_fixture = nullptr;
    m_handle = 0;
}

int Shape::getType() const {
    return static_cast<int>(live("getType").GetType());
}

void Shape::setIsSensor(bool isSensor) {
    live("setIsSensor").SetSensor(isSensor);
}

bool Shape::isSensor() const {
    return live("isSensor").IsSensor();
}

void Shape::setFilter(int categoryBits, int maskBits, int groupIndex) {
    b2Fixture& f = live("setFilter");
    // geometry::filter throws before anything is set if a value does not fit. SetFilterData also
    // refilters, so existing contacts are judged again by the new bits.
    f.SetFilterData(geometry::filter(categoryBits, maskBits, groupIndex, "Shape::setFilter"));
}

Filter Shape::getFilter() const {
    const b2Filter& f = live("getFilter").GetFilterData();
    return {f.categoryBits, f.maskBits, f.groupIndex};
}

void Shape::refilter() {
    live("refilter").Refilter();
}

void Shape::setFilterMaskBit(int bit) {
    Filter f = getFilter();
    setFilter(f.categoryBits, bit, f.groupIndex);
}

int Shape::getFilterMaskBit() const {
    return getFilter().maskBits;
}

void Shape::setFilterMaskBitOr(std::initializer_list<std::string_view> names) {
    // Fails on a removed shape before the names are looked up.
    live("setFilterMaskBitOr");
    setFilterMaskBit(getMaskBitOr(names));
}

void Shape::setFilterMaskBitXOr(std::initializer_list<std::string_view> names) {
    // Starts from the current mask, unlike the Or form, which replaces it with a mask made from
    // the names alone.
    setFilterMaskBit(getMaskBitXOr(getFilterMaskBit(), names));
}

void Shape::setDensity(float density) {
    b2Fixture& f = live("setDensity");
    // Friction and restitution are passed as they stand, so the density is what is being tested: 0
    // passes, a negative or non-finite value throws.
    geometry::checkMaterial(f.GetFriction(), f.GetRestitution(), density, "Shape::setDensity");
    f.SetDensity(density);
    // SetDensity leaves the body's mass as it was; without this call the new density would not
    // affect how the body moves.
    f.GetBody()->ResetMassData();
}

float Shape::getDensity() const {
    return live("getDensity").GetDensity();
}

void Shape::setFriction(float friction) {
    geometry::checkFinite("Shape::setFriction", {friction});
    live("setFriction").SetFriction(friction);
}

float Shape::getFriction() const {
    return live("getFriction").GetFriction();
}

void Shape::setRestitution(float restitution) {
    geometry::checkFinite("Shape::setRestitution", {restitution});
    live("setRestitution").SetRestitution(restitution);
}

float Shape::getRestitution() const {
    return live("getRestitution").GetRestitution();
}

AABB Shape::getAABB(int childIndex) const {
    b2Fixture& f = live("getAABB");
    const b2Shape& shape = *f.GetShape();
    // Circles, edges and polygons have one child; a chain has one per segment.
    if (childIndex < 0 || childIndex >= shape.GetChildCount()) {
        throw PhysicsError(fmt::format("Shape::getAABB: child {} of {}", childIndex, shape.GetChildCount()));
    }
    // From the geometry, not the broad-phase proxy: a disabled body has none.
    b2AABB box;
    shape.ComputeAABB(&box, f.GetBody()->GetTransform(), childIndex);
    float s = ppm();
    return AABB(box.lowerBound.x * s, box.lowerBound.y * s, box.upperBound.x * s, box.upperBound.y * s);
}

void Shape::setIsGround(bool isGround) {
    live("setIsGround");
    m_isGround = isGround;
}

bool Shape::isGround() const {
    live("isGround");
    return m_isGround;
}

void Shape::disableCallback() {
    live("disableCallback");
    m_notBegin = true;
    m_notEnd = true;
}

void Shape::enableCallback() {
    live("enableCallback");
    m_notBegin = false;
    m_notEnd = false;
}

std::optional<RayHit> Shape::rayCast(float x1, float y1, float x2, float y2) const {
    b2Fixture& f = live("rayCast");
    geometry::checkFinite("Shape::rayCast", {x1, y1, x2, y2});
    float s = ppm();
    // The 1.0 limits the ray to the stretch between the two points.
    b2RayCastInput input{geometry::toB2(s, x1, y1), geometry::toB2(s, x2, y2), 1.0f};
    std::optional<RayHit> nearest;
    for (int child = 0; child < f.GetShape()->GetChildCount(); ++child) {
        b2RayCastOutput out;
        // A chain can be hit on several segments; the smallest fraction is the hit closest to the
        // start.
        if (f.RayCast(&out, input, child) && (!nearest || out.fraction < nearest->fraction)) {
            // For a ray from (0, 0) to (200, 0) pixels and a fraction of 0.25, the reported point
            // is (50, 0). The normal is a direction, so it is not scaled.
            b2Vec2 point = input.p1 + out.fraction * (input.p2 - input.p1);
            nearest = RayHit{geometry::fromB2(s, point), {out.normal.x, out.normal.y}, out.fraction};
        }
    }
    return nearest;
}

bool Shape::testPoint(float x, float y) const {
    b2Fixture& f = live("testPoint");
    // Edges and chains have no inside, so for them Box2D answers false.
    return f.TestPoint(geometry::toB2(ppm(), x, y));
}

void Shape::removeFromBody() {
    live("removeFromBody");
    m_body->removeShape(*this);
}

// The caller must have checked that the shape is live and the world unlocked, because Box2D cannot
// add or remove fixtures during a step. Box2D clones the geometry, so the temporary made by a
// reset operation may end after the call. Callback flags, category and one-way rule live in the
// wrapper and are untouched.
void Shape::rebuild(const b2Shape& geometry) {
    b2Fixture& old = *m_fixture;
    b2FixtureDef fd;
    fd.shape = &geometry;
    fd.userData.pointer = static_cast<uintptr_t>(m_handle);
    fd.friction = old.GetFriction();
    fd.restitution = old.GetRestitution();
    fd.restitutionThreshold = old.GetRestitutionThreshold();
    fd.density = old.GetDensity();
    fd.isSensor = old.IsSensor();
    fd.filter = old.GetFilterData();
    b2Body* body = old.GetBody();
    // The new fixture first, so end-contacts of the old one still find a
    // valid wrapper.
    m_fixture = body->CreateFixture(&fd);
    // Destroying the old fixture also makes Box2D recompute the body's mass, so the old geometry
    // no longer counts.
    body->DestroyFixture(&old);
}

void Shape::resetBox(float width, float height, Vec anchor, Vec offset) {
    live("resetBox");
    m_body->m_physics->requireUnlocked("Shape::resetBox");
    rebuild(geometry::box(ppm(), width, height, anchor, offset));
}

void Shape::resetPolygon(std::span<const float> pointList) {
    live("resetPolygon");
    m_body->m_physics->requireUnlocked("Shape::resetPolygon");
    rebuild(geometry::polygon(ppm(), pointList));
}

bool Shape::isValidVertices(std::span<const float> pointList) const {
    live("isValidVertices");
    // Uses the same test that polygon() throws on, so a bad list gives false here; a removed shape
    // still throws.
    return geometry::polygonProblem(ppm(), pointList).empty();
}

void Shape::resetEdge(float x1, float y1, float x2, float y2) {
    live("resetEdge");
    m_body->m_physics->requireUnlocked("Shape::resetEdge");
    rebuild(geometry::edge(ppm(), x1, y1, x2, y2));
}

void Shape::resetCircle(float radius, float centerX, float centerY) {
    live("resetCircle");
    m_body->m_physics->requireUnlocked("Shape::resetCircle");
    rebuild(geometry::circle(ppm(), radius, centerX, centerY));
}

// Points are in pixels relative to the body, without its position or angle. A polygon reports the
// vertices Box2D kept, which may be fewer than those given and in another order.
ShapeInfo Shape::getShapeInfo() const {
    b2Fixture& f = live("getShapeInfo");
    float s = ppm();
    ShapeInfo info;
    switch (f.GetType()) {
        case b2Shape::e_circle: {
            auto& c = static_cast<const b2CircleShape&>(*f.GetShape());
            info.kind = "Circle";
            info.points = {geometry::fromB2(s, c.m_p)};
            info.radius = c.m_radius * s;
            break;
        }
        case b2Shape::e_edge: {
            auto& e = static_cast<const b2EdgeShape&>(*f.GetShape());
            info.kind = "Edge";
            info.points = {geometry::fromB2(s, e.m_vertex1), geometry::fromB2(s, e.m_vertex2)};
            break;
        }
        case b2Shape::e_polygon: {
            auto& p = static_cast<const b2PolygonShape&>(*f.GetShape());
            info.kind = "Polygon";
            for (int i = 0; i < p.m_count; ++i) {
                info.points.push_back(geometry::fromB2(s, p.m_vertices[i]));
            }
            // For a polygon the radius is the thin skin Box2D puts around it, not its size.
            info.radius = p.m_radius * s;
            break;
        }
        case b2Shape::e_chain: {
            auto& c = static_cast<const b2ChainShape&>(*f.GetShape());
            info.kind = "Chain";
            for (int i = 0; i < c.m_count; ++i) {
                info.points.push_back(geometry::fromB2(s, c.m_vertices[i]));
            }
            break;
        }
        case b2Shape::e_typeCount:
            break;
    }
    return info;
}

// --- one-way passage ---

void Shape::applyPassWay(Value stored, Rule rule) {
    live("setPassWay");
    m_passWay = std::move(stored);
    m_rule = rule;
    // Both callback flags follow the rule from here on, replacing what the definition or an
    // earlier disableCallback() had chosen.
    if (rule == Rule::Off) {
        m_owner = nullptr;
        disableCallback();
    } else {
        m_owner = this;
        enableCallback();
    }
}

void Shape::setPassWay(int way) {
    Rule rule = Rule::Always;
    switch (way) {
        case 0:
            rule = Rule::Off;
            break;
        case 1:
            rule = Rule::Up;
            break;
        case -1:
            rule = Rule::Down;
            break;
        case 2:
            rule = Rule::Left;
            break;
        case -2:
            rule = Rule::Right;
            break;
        case 12:
            rule = Rule::All;
            break;
        // Other numbers keep Rule::Always from above: 3, for instance, is stored as 3 and collides
        // from every side.
        default:
            break;
    }
    applyPassWay(Value(way), rule);
}

void Shape::setPassWay(std::string_view way) {
    static constexpr std::pair<std::string_view, int> kNames[] = {
        {"up", 1}, {"down", -1}, {"left", 2}, {"right", -2}, {"all", 12}};
    for (auto [name, value] : kNames) {
        if (way == name) {
            // A known name is stored as its number, so passWay() holds 1 after "up".
            setPassWay(value);
            return;
        }
    }
    // Text is not parsed as a number, so "1" ends up here too and does not mean up.
    applyPassWay(Value(way), Rule::Always);
}

bool Shape::onBeginContact(Body& target, Contact& contact) {
    // All lets every target through; Off and Always collide without asking for the normal.
    if (m_rule == Rule::All) {
        return false;
    }
    if (m_rule == Rule::Always || m_rule == Rule::Off) {
        return true;
    }
    Vec n = contact.getNormal(target);
    // The sign on one axis decides: under Up a normal of (0, -1) collides and (0, 1) passes. The
    // comparisons are strict, so a purely sideways normal, with y at 0, passes as well.
    switch (m_rule) {
        case Rule::Up:
            return n.y < 0;
        case Rule::Down:
            return n.y > 0;
        case Rule::Left:
            return n.x < 0;
        case Rule::Right:
            return n.x > 0;
        default:
            return true;
    }
}

}  // namespace cm::physics

/*
 * Wraps the Box2D contact of the running callback and converts its lengths between metres and
 * pixels. The world calls bind before a hook and reset after it; in between, operations reach the
 * contact through live, which throws once the handle is null. Most setters and getters pass
 * straight to Box2D, while the manifold methods build copies that a hook may keep.
 */
#include "physics/Contact.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <fmt/format.h>

#include "physics/Body.h"
#include "physics/Physics.h"
#include "physics/PhysicsError.h"
#include "physics/ShapeGeometry.h"

namespace cm::physics {

b2Contact& Contact::live(const char* op) const {
    if (!m_handle) {
        throw PhysicsError(fmt::format("Contact::{}: the record is used outside its contact callback", op));
    }
    return *m_handle;
}

// Leaves the shape fields alone; the dispatching code fills them after this call.
void Contact::bind(Physics& world, b2Contact* contact) {
    m_world = &world;
    m_handle = contact;
}

void Contact::reset() {
    m_handle = nullptr;
    m_world = nullptr;
    m_shapeA = nullptr;
    m_shapeB = nullptr;
    m_shape = nullptr;
    m_otherShape = nullptr;
}

void Contact::setRestitution(float restitution) {
    live("setRestitution").SetRestitution(restitution);
}

float Contact::getRestitution() const {
    return live("getRestitution").GetRestitution();
}

void Contact::resetRestitution() {
    live("resetRestitution").ResetRestitution();
}

void Contact::setFriction(float friction) {
    live("setFriction").SetFriction(friction);
}

float Contact::getFriction() const {
    return live("getFriction").GetFriction();
}

void Contact::setTangentSpeed(float tangentSpeed) {
    // At 32 pixels per metre, 64 pixels per second is stored as 2 metres per second.
    live("setTangentSpeed").SetTangentSpeed(tangentSpeed / m_world->pixelPerMeter());
}

float Contact::getTangentSpeed() const {
    return live("getTangentSpeed").GetTangentSpeed() * m_world->pixelPerMeter();
}

void Contact::setIsEnabled(bool isEnabled) {
    live("setIsEnabled").SetEnabled(isEnabled);
}

bool Contact::isEnabled() const {
    return live("isEnabled").IsEnabled();
}

bool Contact::isTouching() const {
    return live("isTouching").IsTouching();
}

// Follows Box2D's world list, so the next contact need not be touching or involve the same bodies.
// m_shape and m_otherShape keep what was set for the earlier contact.
bool Contact::getNext() {
    b2Contact* next = live("getNext").GetNext();
    if (!next) {
        return false;
    }
    m_handle = next;
    m_shapeA = m_world->shapeOf(next->GetFixtureA());
    m_shapeB = m_world->shapeOf(next->GetFixtureB());
    return true;
}

Manifold Contact::getManifold() const {
    b2Contact& c = live("getManifold");
    float ppm = m_world->pixelPerMeter();
    b2WorldManifold wm;
    c.GetWorldManifold(&wm);
    Manifold m;
    m.normal = {wm.normal.x, wm.normal.y};
    // Box2D gives at most two points, which is what the arrays hold; entries past pointCount are
    // not filled.
    m.pointCount = c.GetManifold()->pointCount;
    for (int i = 0; i < m.pointCount; ++i) {
        m.points[i] = geometry::fromB2(ppm, wm.points[i]);
        m.separations[i] = wm.separations[i] * ppm;
    }
    return m;
}

std::optional<Vec> Contact::getPoint() const {
    Manifold m = getManifold();
    if (m.pointCount == 0) {
        return std::nullopt;
    }
    return m.points[0];
}

// Box2D's normal runs from A to B, so it is negated for body B: (0, 1) reads as (0, -1) there. A
// destroyed body throws in native() before any comparison.
Vec Contact::getNormal(const Body& body) const {
    b2Contact& c = live("getNormal");
    const b2Body* b = &body.native();
    b2WorldManifold wm;
    c.GetWorldManifold(&wm);
    if (c.GetFixtureA()->GetBody() == b) {
        return {wm.normal.x, wm.normal.y};
    }
    if (c.GetFixtureB()->GetBody() == b) {
        return {-wm.normal.x, -wm.normal.y};
    }
    throw PhysicsError("Contact::getNormal: the body is not a party of this contact");
}

}  // namespace cm::physics

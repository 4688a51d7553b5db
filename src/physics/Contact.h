#pragma once
// One contact of a world, handed to the world's hooks during a step. Each kind
// (begin, end) has one record that every callback of that kind reuses, so a
// hook must not keep it: outside its callback the record names no contact
// and every operation throws PhysicsError.
// Lengths are in pixels; the normal seen from a body points from that body
// towards the other party.

#include <optional>

#include "physics/PhysicsTypes.h"

class b2Contact;

namespace cm::physics {

class Body;
class Physics;
class Shape;

struct Manifold {
    Vec normal;  // from shape A towards shape B
    int pointCount = 0;
    Vec points[2];
    float separations[2] = {0, 0};
};

class Contact {
public:
    Contact() = default;
    Contact(const Contact&) = delete;
    Contact& operator=(const Contact&) = delete;

    // The two shapes as the world's shape map knows them (null when unknown),
    // and two fields free for a hook to fill. All four are cleared after each
    // callback.
    Shape* m_shapeA = nullptr;
    Shape* m_shapeB = nullptr;
    Shape* m_shape = nullptr;
    Shape* m_otherShape = nullptr;

    bool valid() const { return m_handle != nullptr; }

    void setRestitution(float restitution);
    float getRestitution() const;
    void resetRestitution();
    void setFriction(float friction);
    float getFriction() const;
    // Conveyor speed along the contact, pixels per second.
    void setTangentSpeed(float tangentSpeed);
    float getTangentSpeed() const;
    // Box2D enables every contact again at the next step; a begin hook that
    // returns false refuses the contact for its whole life instead.
    void setIsEnabled(bool isEnabled);
    bool isEnabled() const;
    bool isTouching() const;
    // Moves this record to the world's next contact; false (record unchanged)
    // when there is none.
    bool getNext();
    Manifold getManifold() const;
    // The first contact point, absent when the shapes do not touch.
    std::optional<Vec> getPoint() const;
    // The normal as seen from `body`, which must be one of the two parties.
    Vec getNormal(const Body& body) const;

private:
    friend class Physics;

    b2Contact& live(const char* op) const;
    void bind(Physics& world, b2Contact* contact);
    void reset();

    b2Contact* m_handle = nullptr;
    Physics* m_world = nullptr;
};

}  // namespace cm::physics

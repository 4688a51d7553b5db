#pragma once
// A physics world over Box2D. Lengths are pixels (divided by pixelPerMeter for
// Box2D), angles degrees, turn rates degrees per second; gravity is in pixels
// per second squared.
//
// The world owns its bodies and a body its shapes; holders keep shared
// references, so a wrapper is never freed under a caller. Destroying a body
// takes its shapes with it (from either entry point); destroying the world
// invalidates every body and shape wrapper, and any later call on one throws
// PhysicsError. A body or shape destroyed during a contact callback leaves the
// maps at once and is freed in Box2D right after the step.
//
// Contacts: Box2D's begin/end events reach onBeginContact / onEndContact
// through one reused Contact record per kind. A begin result of false refuses
// the contact until it ends (Box2D itself re-enables contacts every step, so
// the refusal is re-applied before each solve). The base onBeginContact routes
// a contact with a one-way shape to that shape's owner.
//
// Built over Box2D, which lacks them: per-body gravity (a force of
// mass * gravityScale * (own - world gravity) before each step), the step cap
// of 0.06 s, ground queries (shapes flagged isGround), per-shape switches for
// the begin and end callbacks, and the body flags isContinue (continuous
// collision, as bullet) and isVelocityAngle (the body faces its velocity after
// each step). See docs/physics.md.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "physics/Contact.h"
#include "physics/Definitions.h"
#include "physics/PhysicsTypes.h"

class b2World;
class b2Body;
class b2Contact;
class b2Fixture;

namespace cm::physics {

class Body;
class Shape;

using Handle = uint64_t;
using BodyMap = std::unordered_map<Handle, std::shared_ptr<Body>>;
using ShapeMap = std::unordered_map<Handle, std::shared_ptr<Shape>>;

inline constexpr float kMaxStep = 0.06f;

class Physics : public std::enable_shared_from_this<Physics> {
public:
    // Use create(); public so that a subclass can inherit it.
    Physics(float gravityX, float gravityY, float pixelPerMeter);
    virtual ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Makes a world (or a subclass with its own hooks) and registers it.
    template <class T = Physics>
    static std::shared_ptr<T> create(float gravityX, float gravityY, float pixelPerMeter) {
        return std::make_shared<T>(gravityX, gravityY, pixelPerMeter);
    }
    // The world registry: the live world of a handle, or null.
    static Physics* find(Handle handle);

    // The contact callbacks of the world platform, registered when the layer
    // loads (loadModule). The begin callback's result goes back to the world.
    using BeginContactCallback = bool (*)(Handle world, b2Contact* contact);
    using EndContactCallback = void (*)(Handle world, b2Contact* contact);
    static void registerContactCallbacks(BeginContactCallback begin, EndContactCallback end);
    static bool beginContact(Handle world, b2Contact* contact);
    static void endContact(Handle world, b2Contact* contact);

    Handle handle() const { return m_handle; }
    bool alive() const { return m_handle != 0; }

    void destroy();
    std::shared_ptr<Body> createBody(const BodyDef& bodyDef);
    // The same full clean-up as Body::destroy.
    void destroyBody(Body& body);
    void step(float dt, int velocityIterations, int positionIterations);
    bool isLocked() const;
    void setIsContinuousPhysics(bool isContinuous);
    bool isContinuousPhysics() const;
    void setIsAllowSleeping(bool isAllowSleeping);
    bool isAllowSleeping() const;

    // Hooks. The begin result: false lets the shapes pass each other for the
    // whole contact. The base routes one-way shapes and otherwise collides.
    virtual bool onBeginContact(Contact& contact);
    virtual void onEndContact(Contact& contact);

    const BodyMap& bodies() const { return m_bodies; }
    const ShapeMap& shapes() const { return m_shapes; }
    Shape* findShape(Handle shape) const;
    Vec gravity() const;
    float pixelPerMeter() const { return m_ppm; }
    // The Box2D world, for drawing and measuring; throws once destroyed.
    b2World& native() const;

private:
    friend class Body;
    friend class Shape;
    friend class Contact;
    class Platform;

    b2World& live(const char* op) const;
    void requireUnlocked(const char* op) const;
    Shape* shapeOf(b2Fixture* fixture) const;
    std::shared_ptr<Shape> shapeRef(b2Fixture* fixture) const;
    void forgetBody(Body& body);
    void deferFixture(b2Fixture* fixture);
    void flushDeferred();
    void dispatchBegin(b2Contact* contact, bool& collide);
    void dispatchEnd(b2Contact* contact);
    void refuse(b2Contact* contact);

    Handle m_handle = 0;
    float m_ppm = 1;
    std::unique_ptr<b2World> m_world;
    std::unique_ptr<Platform> m_platform;
    BodyMap m_bodies;
    ShapeMap m_shapes;
    Contact m_beginContact;
    Contact m_endContact;
    std::vector<Body*> m_ownGravity;
    std::vector<Body*> m_velocityAngle;
    std::vector<b2Fixture*> m_deadFixtures;
    std::vector<b2Body*> m_deadBodies;
};

// A new handle, never reused in a run.
Handle nextHandle();

}  // namespace cm::physics

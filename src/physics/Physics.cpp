/*
 * Runs a Box2D world behind wrapper objects and passes its contacts through begin and end rules.
 * The two global callbacks must be registered before a world is made; the listener calls them with
 * the world's handle, and beginContact and endContact look that handle up and dispatch to the
 * world found. Box2D objects carry handles in their user data, not pointers, and 0 there means no
 * known object. Box2D forbids freeing bodies and fixtures during a step, so such removals are
 * parked in the dead lists and carried out by flushDeferred once Step has returned.
 */
#include "physics/Physics.h"

// Sections: world registry and contact callbacks; the Box2D listener; world
// life; stepping; contact dispatch.

#include <algorithm>
#include <cmath>
#include <exception>

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>
#include <fmt/format.h>

#include "physics/Body.h"
#include "physics/PhysicsError.h"
#include "physics/Shape.h"
#include "physics/ShapeGeometry.h"

namespace cm::physics {

namespace {

std::unordered_map<Handle, Physics*>& worldRegistry() {
    static std::unordered_map<Handle, Physics*> registry;
    return registry;
}

Physics::BeginContactCallback g_beginContact = nullptr;
Physics::EndContactCallback g_endContact = nullptr;
Handle g_nextHandle = 0;

}  // namespace

// Worlds and bodies draw from one counter whose first value is 1, because 0 marks a dead or
// unknown object.
Handle nextHandle() {
    return ++g_nextHandle;
}

// --- world registry and contact callbacks ---

Physics* Physics::find(Handle handle) {
    auto& registry = worldRegistry();
    auto it = registry.find(handle);
    return it == registry.end() ? nullptr : it->second;
}

void Physics::registerContactCallbacks(BeginContactCallback begin, EndContactCallback end) {
    g_beginContact = begin;
    g_endContact = end;
}

bool Physics::beginContact(Handle world, b2Contact* contact) {
    bool collide = true;
    if (Physics* physics = find(world)) {
        physics->dispatchBegin(contact, collide);
    }
    return collide;
}

void Physics::endContact(Handle world, b2Contact* contact) {
    if (Physics* physics = find(world)) {
        physics->dispatchEnd(contact);
    }
}

// --- the Box2D listener: the world platform's side of the callbacks ---

// Keeps the contacts that a begin callback refused and disables them before
// every solve until they end; refusals are few, so a flat list serves.
class Physics::Platform final : public b2ContactListener {
public:
    explicit Platform(Handle world) : m_world(world) { m_refused.reserve(64); }

    void BeginContact(b2Contact* contact) override {
        if (!g_beginContact(m_world, contact)) {
            refuse(contact);
        }
    }

    void EndContact(b2Contact* contact) override {
        // The pointer has to leave the list now: Box2D may reuse the memory for a new contact,
        // which would then count as refused. Order does not matter, so the last entry fills the
        // gap.
        auto it = std::find(m_refused.begin(), m_refused.end(), contact);
        if (it != m_refused.end()) {
            *it = m_refused.back();
            m_refused.pop_back();
        }
        g_endContact(m_world, contact);
    }

    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        if (!m_refused.empty() && isRefused(contact)) {
            contact->SetEnabled(false);
        }
    }

    void refuse(b2Contact* contact) {
        // One entry per contact, since EndContact removes a single match and a duplicate would
        // outlive the contact.
        if (!isRefused(contact)) {
            m_refused.push_back(contact);
        }
        contact->SetEnabled(false);
    }

    bool isRefused(const b2Contact* contact) const {
        return std::find(m_refused.begin(), m_refused.end(), contact) != m_refused.end();
    }

    void clear() { m_refused.clear(); }

private:
    Handle m_world;
    std::vector<b2Contact*> m_refused;
};

// --- world life ---

Physics::Physics(float gravityX, float gravityY, float pixelPerMeter) {
    // The listener calls both pointers without a null test, so no world may exist before they are
    // set.
    if (!g_beginContact || !g_endContact) {
        throw PhysicsError("Physics::create: the physics layer is not loaded (call loadModule first)");
    }
    geometry::checkFinite("Physics::create", {gravityX, gravityY, pixelPerMeter});
    // NaN compares false here, so this test alone would not stop it.
    if (pixelPerMeter <= 0) {
        throw PhysicsError(fmt::format("Physics::create: pixelPerMeter {} is not above 0", pixelPerMeter));
    }
    m_handle = nextHandle();
    m_ppm = pixelPerMeter;
    m_world = std::make_unique<b2World>(geometry::toB2(m_ppm, gravityX, gravityY));
    m_platform = std::make_unique<Platform>(m_handle);
    m_world->SetContactListener(m_platform.get());
    // Registered last, so a throw earlier in the constructor leaves no entry for a world that was
    // never built.
    worldRegistry().emplace(m_handle, this);
}

Physics::~Physics() {
    if (alive()) {
        // destroy throws on a locked world, and an exception leaving a destructor ends the
        // program, so the lock is tested first.
        if (m_world->IsLocked()) {
            // Cannot happen through the API (destroy refuses while stepping);
            // leak rather than free a world that is mid-step.
            (void)m_world.release();
        } else {
            destroy();
        }
    }
}

b2World& Physics::live(const char* op) const {
    if (!m_world) {
        throw PhysicsError(fmt::format("Physics::{}: the world is destroyed", op));
    }
    return *m_world;
}

b2World& Physics::native() const {
    return live("native");
}

void Physics::requireUnlocked(const char* op) const {
    if (live(op).IsLocked()) {
        throw PhysicsError(
            fmt::format("{}: not allowed while the world steps (inside a contact callback)", op));
    }
}

// Wrappers held by callers can outlive the world, so they are invalidated before the Box2D memory
// goes. Parked fixtures and bodies need no separate freeing, as the b2World frees whatever it
// still holds. Throws during a step and on a second call.
void Physics::destroy() {
    requireUnlocked("destroy");
    worldRegistry().erase(m_handle);
    BodyMap bodies;
    bodies.swap(m_bodies);
    for (auto& [handle, body] : bodies) {
        body->invalidate();
    }
    m_shapes.clear();
    m_ownGravity.clear();
    m_velocityAngle.clear();
    m_deadFixtures.clear();
    m_deadBodies.clear();
    m_platform->clear();
    m_world.reset();
    m_handle = 0;
}

std::shared_ptr<Body> Physics::createBody(const BodyDef& def) {
    requireUnlocked("createBody");
    if (def.type < BODY_TYPE_STATIC || def.type > BODY_TYPE_DYNAMIC) {
        throw PhysicsError(fmt::format("createBody: body type {} is not 0, 1 or 2", def.type));
    }
    geometry::checkFinite("createBody", {def.x, def.y, def.angle, def.vx, def.vy, def.angularVelocity,
                                         def.linearDamping, def.angularDamping, def.gravityScale});
    if (def.linearDamping < 0 || def.angularDamping < 0) {
        throw PhysicsError("createBody: damping below 0");
    }
    Handle handle = nextHandle();
    b2BodyDef bd;
    bd.type = static_cast<b2BodyType>(def.type);
    bd.position = geometry::toB2(m_ppm, def.x, def.y);
    bd.angle = def.angle * b2_pi / 180.0f;
    bd.linearVelocity = geometry::toB2(m_ppm, def.vx, def.vy);
    bd.angularVelocity = def.angularVelocity * b2_pi / 180.0f;
    bd.linearDamping = def.linearDamping;
    bd.angularDamping = def.angularDamping;
    bd.allowSleep = def.allowSleep != 0;
    bd.awake = def.awake != 0;
    bd.fixedRotation = def.fixedRotation != 0;
    bd.bullet = def.bullet != 0 || def.isContinue != 0;
    bd.enabled = def.active != 0;
    bd.gravityScale = def.gravityScale;
    bd.userData.pointer = static_cast<uintptr_t>(handle);
    b2Body* native = m_world->CreateBody(&bd);
    auto body = std::make_shared<Body>(Body::Key{}, *this, native, handle, def);
    m_bodies.emplace(handle, body);
    if (def.isVelocityAngle) {
        // A raw pointer that step reads through; forgetBody erases it before the map lets go of
        // the wrapper.
        m_velocityAngle.push_back(body.get());
    }
    return body;
}

void Physics::destroyBody(Body& body) {
    live("destroyBody");
    if (body.m_physics != this) {
        throw PhysicsError("destroyBody: the body is not a live body of this world");
    }
    body.destroy();
}

// The raw pointers leave the step lists first, since step reaches the native body through them.
// Outside a step the native body is freed at once, and Box2D reports the end of its touching
// contacts while doing so.
void Physics::forgetBody(Body& body) {
    std::erase(m_ownGravity, &body);
    std::erase(m_velocityAngle, &body);
    b2Body* native = body.m_body;
    if (m_world->IsLocked()) {
        // Freed after the step; until then its contacts name no known shape.
        native->GetUserData().pointer = 0;
        for (b2Fixture* f = native->GetFixtureList(); f; f = f->GetNext()) {
            f->GetUserData().pointer = 0;
        }
        m_deadBodies.push_back(native);
    } else {
        m_world->DestroyBody(native);
    }
    // Last: the map may hold the last reference to the wrapper.
    m_bodies.erase(body.m_handle);
}

// The zeroed handle makes shapeRef return null, so contacts of the parked fixture no longer lead
// to a shape.
void Physics::deferFixture(b2Fixture* fixture) {
    fixture->GetUserData().pointer = 0;
    m_deadFixtures.push_back(fixture);
}

// Must run with the world unlocked. Freeing a fixture or body makes Box2D end its touching
// contacts, but the handles of parked fixtures are 0, so dispatchEnd returns before a hook runs
// and the lists cannot grow while they are walked.
void Physics::flushDeferred() {
    // Fixtures before bodies: a body freed here frees its remaining fixtures.
    for (b2Fixture* f : m_deadFixtures) {
        f->GetBody()->DestroyFixture(f);
    }
    m_deadFixtures.clear();
    for (b2Body* b : m_deadBodies) {
        m_world->DestroyBody(b);
    }
    m_deadBodies.clear();
}

bool Physics::isLocked() const {
    return live("isLocked").IsLocked();
}

void Physics::setIsContinuousPhysics(bool isContinuous) {
    live("setIsContinuousPhysics").SetContinuousPhysics(isContinuous);
}

bool Physics::isContinuousPhysics() const {
    return live("isContinuousPhysics").GetContinuousPhysics();
}

void Physics::setIsAllowSleeping(bool isAllowSleeping) {
    live("setIsAllowSleeping").SetAllowSleeping(isAllowSleeping);
}

bool Physics::isAllowSleeping() const {
    return live("isAllowSleeping").GetAllowSleeping();
}

Vec Physics::gravity() const {
    return geometry::fromB2(m_ppm, live("gravity").GetGravity());
}

Shape* Physics::findShape(Handle shape) const {
    auto it = m_shapes.find(shape);
    return it == m_shapes.end() ? nullptr : it->second.get();
}

std::shared_ptr<Shape> Physics::shapeRef(b2Fixture* fixture) const {
    Handle h = static_cast<Handle>(fixture->GetUserData().pointer);
    if (h == 0) {
        return nullptr;
    }
    auto it = m_shapes.find(h);
    return it == m_shapes.end() ? nullptr : it->second;
}

// The shared reference is gone when this returns, so the pointer lasts only as long as the map or
// another holder keeps the shape.
Shape* Physics::shapeOf(b2Fixture* fixture) const {
    return shapeRef(fixture).get();
}

// --- stepping ---

void Physics::step(float dt, int velocityIterations, int positionIterations) {
    requireUnlocked("step");
    // A dt of 0 is accepted; negative, infinite and NaN values throw. Longer times are then cut to
    // kMaxStep, so the rest of a long frame is dropped, not caught up.
    if (!std::isfinite(dt) || dt < 0) {
        throw PhysicsError(fmt::format("step: dt {} is not a time", dt));
    }
    dt = std::min(dt, kMaxStep);
    // A hook that drops the last reference must not free the world mid-step.
    std::shared_ptr<Physics> keepAlive = weak_from_this().lock();
    b2Vec2 worldGravity = m_world->GetGravity();
    // Step adds the world's gravity itself, so only the difference is applied here. With mass 2,
    // scale 1, world gravity -10 and own gravity -4, the force is 2 * (-4 + 10) = 12, and the net
    // acceleration is -10 + 6 = -4. The false argument leaves a sleeping body asleep.
    for (Body* body : m_ownGravity) {
        b2Body& b = *body->m_body;
        if (b.GetType() == b2_dynamicBody && b.IsEnabled()) {
            b2Vec2 own = geometry::toB2(m_ppm, body->m_gravity.x, body->m_gravity.y);
            b.ApplyForceToCenter(b.GetMass() * b.GetGravityScale() * (own - worldGravity), false);
        }
    }
    m_world->Step(dt, velocityIterations, positionIterations);
    // A body almost at rest keeps its last angle, as a tiny velocity gives no useful direction;
    // velocity (0, 3) gives pi / 2. This waits until Step has returned because Box2D does not
    // allow SetTransform during a step.
    for (Body* body : m_velocityAngle) {
        b2Body& b = *body->m_body;
        b2Vec2 v = b.GetLinearVelocity();
        if (v.LengthSquared() > b2_epsilon) {
            b.SetTransform(b.GetPosition(), std::atan2(v.y, v.x));
        }
    }
    flushDeferred();
}

// --- contact dispatch ---

bool Physics::onBeginContact(Contact& contact) {
    // Asks A's owner, then B's; the first false refuses the contact and ends the questions. A
    // missing shape, body or owner raises no objection.
    Shape* a = contact.m_shapeA;
    Shape* b = contact.m_shapeB;
    if (!a || !b || !a->m_body || !b->m_body) {
        return true;
    }
    // Held so that a rule that destroys a body does not free it under us.
    std::shared_ptr<Body> bodyA = a->m_body->shared_from_this();
    std::shared_ptr<Body> bodyB = b->m_body->shared_from_this();
    bool collide = true;
    if (a->m_owner) {
        collide = a->m_owner->onBeginContact(*bodyB, contact);
    }
    // A's rule may have detached B's shape, so its body is tested again; bodyA is still held
    // above.
    if (collide && b->m_owner && b->m_body) {
        collide = b->m_owner->onBeginContact(*bodyA, contact);
    }
    return collide;
}

void Physics::onEndContact(Contact&) {}

void Physics::refuse(b2Contact* contact) {
    m_platform->refuse(contact);
}

void Physics::dispatchBegin(b2Contact* contact, bool& collide) {
    // Shared holds: a hook may remove these shapes while the record names them.
    std::shared_ptr<Shape> a = shapeRef(contact->GetFixtureA());
    std::shared_ptr<Shape> b = shapeRef(contact->GetFixtureB());
    if ((a && a->m_notBegin) || (b && b->m_notBegin)) {
        return;
    }
    Contact& record = m_beginContact;
    record.bind(*this, contact);
    record.m_shapeA = a.get();
    record.m_shapeB = b.get();
    try {
        collide = onBeginContact(record);
    } catch (const std::exception& e) {
        // An exception must not cross Box2D's step: it would leave the world locked.
        reportError(fmt::format("onBeginContact: {}", e.what()));
        collide = true;
    }
    // Also reached after a caught exception, so the reused record does not name this contact past
    // its callback.
    record.reset();
}

void Physics::dispatchEnd(b2Contact* contact) {
    std::shared_ptr<Shape> a = shapeRef(contact->GetFixtureA());
    std::shared_ptr<Shape> b = shapeRef(contact->GetFixtureB());
    // Unlike the begin side, both shapes must be known here. Contacts of parked fixtures and
    // bodies stop at this test, because their handles were set to 0.
    if (!a || !b || a->m_notEnd || b->m_notEnd) {
        return;
    }
    Contact& record = m_endContact;
    record.bind(*this, contact);
    record.m_shapeA = a.get();
    record.m_shapeB = b.get();
    try {
        onEndContact(record);
    } catch (const std::exception& e) {
        reportError(fmt::format("onEndContact: {}", e.what()));
    }
    record.reset();
}

}  // namespace cm::physics

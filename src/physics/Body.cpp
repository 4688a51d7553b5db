/*
 * Wraps one Box2D body, converting lengths and speeds by the world's m_ppm and angles between
 * degrees and radians. The raw b2Body pointer becomes null when the body is destroyed or
 * invalidated, so methods pass through live() or world() first and throw after that. Shapes sit in
 * two maps under one handle, the body's and the world's, and both must change together. The world
 * also keeps lists of bodies with their own gravity or a velocity-bound angle, which the setters
 * here extend. Changes Box2D forbids during a step are refused, or deferred when a shape is
 * removed.
 */
#include "physics/Body.h"

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <fmt/format.h>

#include "physics/PhysicsError.h"
#include "physics/Shape.h"
#include "physics/ShapeGeometry.h"

namespace cm::physics {

namespace {

// Multiply to get degrees, divide to get radians: 90 / 57.2958 is about 1.5708.
constexpr float kDegPerRad = 180.0f / b2_pi;

// Box2D puts the two fixtures of a contact in either order, so both sides have to be considered.
// The contact must involve `self`; otherwise the result is merely the body of fixture A.
b2Body* otherBody(b2Contact* c, const b2Body* self) {
    b2Body* a = c->GetFixtureA()->GetBody();
    return a == self ? c->GetFixtureB()->GetBody() : a;
}

b2Fixture* otherFixture(b2Contact* c, const b2Body* self) {
    return c->GetFixtureA()->GetBody() == self ? c->GetFixtureB() : c->GetFixtureA();
}

}  // namespace

// Only records the settings: it neither sets the bullet flag on the b2Body nor enters the wrapper
// in the world's lists.
Body::Body(Key, Physics& world, b2Body* body, Handle handle, const BodyDef& def)
    : m_handle(handle),
      m_body(body),
      m_physics(&world),
      m_type(def.type),
      m_userData(def.userData),
      m_bullet(def.bullet != 0),
      m_isContinue(def.isContinue != 0),
      m_isVelocityAngle(def.isVelocityAngle != 0) {}

// The gate for use after the end: `op` names the calling method in the error. m_physics is cleared
// along with m_body, so it may be followed only after this check.
b2Body& Body::live(const char* op) const {
    if (!m_body) {
        throw PhysicsError(fmt::format("Body::{}: the body is destroyed or its world is gone", op));
    }
    return *m_body;
}

Physics& Body::world(const char* op) const {
    live(op);
    return *m_physics;
}

// Cuts the wrapper loose without calling Box2D or touching the world's maps, unlike destroy().
// Holders of the Body or its shapes keep valid objects, but live() throws from then on.
void Body::invalidate() {
    for (auto& [handle, shape] : m_shapes) {
        shape->detach();
    }
    m_shapes.clear();
    m_owner = nullptr;
    m_physics = nullptr;
    m_body = nullptr;
    m_handle = 0;
    m_accel.reset();
}

// --- shapes ---

std::shared_ptr<Shape> Body::attach(const ShapeDef& def, const b2Shape& geometry) {
    // The lock, the material and the filter are all checked before CreateFixture, so a refused
    // definition leaves no fixture and no map entry behind.
    Physics& w = world("addShape");
    w.requireUnlocked("addShape");
    geometry::checkMaterial(def.friction, def.restitution, def.density, "addShape");
    Handle handle = nextHandle();
    b2FixtureDef fd;
    // CreateFixture clones the geometry, so this pointer need only last until that call. That is
    // why the add methods can pass temporaries.
    fd.shape = &geometry;
    // Stores the handle and not the wrapper's address. Once a shape has left the world's map, a
    // lookup by handle finds nothing, where an address could dangle.
    fd.userData.pointer = static_cast<uintptr_t>(handle);
    fd.friction = def.friction;
    fd.restitution = def.restitution;
    fd.density = def.density;
    fd.isSensor = def.isSensor != 0;
    fd.filter = geometry::filter(def.categoryBits, def.maskBits, def.groupIndex, "addShape");
    b2Fixture* fixture = m_body->CreateFixture(&fd);
    auto shape = std::make_shared<Shape>(Shape::Key{}, *this, fixture, handle, def);
    m_shapes.emplace(handle, shape);
    w.m_shapes.emplace(handle, shape);
    return shape;
}

std::shared_ptr<Shape> Body::addPolygonShape(const ShapeDef& shapeDef, std::span<const float> pointList) {
    // Arguments are evaluated before attach() runs, so a dead body is reported under this method's
    // name and not as addShape.
    return attach(shapeDef, geometry::polygon(world("addPolygonShape").m_ppm, pointList));
}

std::shared_ptr<Shape> Body::addBoxShape(const ShapeDef& shapeDef, float width, float height, Vec anchor,
                                         Vec offset) {
    return attach(shapeDef, geometry::box(world("addBoxShape").m_ppm, width, height, anchor, offset));
}

std::shared_ptr<Shape> Body::addBoxShape2(const ShapeDef& shapeDef, float width, float height, float anchorX,
                                          float anchorY, float offsetX, float offsetY) {
    return addBoxShape(shapeDef, width, height, {anchorX, anchorY}, {offsetX, offsetY});
}

std::shared_ptr<Shape> Body::addCircleShape(const ShapeDef& shapeDef, float radius, float centerX,
                                            float centerY) {
    return attach(shapeDef, geometry::circle(world("addCircleShape").m_ppm, radius, centerX, centerY));
}

std::shared_ptr<Shape> Body::addEdgeShape(const ShapeDef& shapeDef, float x1, float y1, float x2, float y2) {
    return attach(shapeDef, geometry::edge(world("addEdgeShape").m_ppm, x1, y1, x2, y2));
}

void Body::destroy() {
    Physics& w = world("destroy");
    // Hold this wrapper: the world's map may own the last reference.
    std::shared_ptr<Body> self = shared_from_this();
    m_owner = nullptr;
    m_physics = nullptr;
    for (auto& [handle, shape] : m_shapes) {
        w.m_shapes.erase(handle);
        shape->detach();
    }
    m_shapes.clear();
    // Runs while m_body and m_handle are still set, so the world can read them; both are cleared
    // only afterwards. The shapes have already left both maps by now.
    w.forgetBody(*this);
    m_body = nullptr;
    m_handle = 0;
    m_accel.reset();
}

void Body::removeShape(Shape& shape) {
    Physics& w = world("removeShape");
    // Refuses another body's shape as well as one already detached, whose handle must not be used
    // to erase entries here.
    if (shape.m_body != this) {
        throw PhysicsError("Body::removeShape: the shape is not a live shape of this body");
    }
    // The two maps may own the last references, and erasing from them would destroy the shape
    // before detach() is called on it.
    std::shared_ptr<Shape> keep = shape.shared_from_this();
    b2Fixture* fixture = shape.m_fixture;
    m_shapes.erase(shape.m_handle);
    w.m_shapes.erase(shape.m_handle);
    shape.detach();
    // A locked world is in the middle of its step, where Box2D forbids destroying fixtures, so the
    // raw fixture is handed to the world instead. The wrapper is detached either way, and lookups
    // by handle no longer find it.
    if (w.m_world->IsLocked()) {
        w.deferFixture(fixture);
    } else {
        m_body->DestroyFixture(fixture);
    }
}

void Body::removeAllShape() {
    world("removeAllShape");
    // removeShape erases from m_shapes, which would invalidate the iterator of a range loop, so
    // this takes the first entry until none is left.
    while (!m_shapes.empty()) {
        removeShape(*m_shapes.begin()->second);
    }
}

// --- transform ---

int Body::getType() const {
    return static_cast<int>(live("getType").GetType());
}

Vec Body::getPosition() const {
    return geometry::fromB2(m_physics->m_ppm, live("getPosition").GetPosition());
}

void Body::setXY(float x, float y) {
    // live() must come first, since m_physics is null on a dead body. Box2D cannot move a body
    // during its step, so a locked world is an error. The current angle is passed back in to keep
    // it.
    b2Body& b = live("setXY");
    m_physics->requireUnlocked("Body::setXY");
    b.SetTransform(geometry::toB2(m_physics->m_ppm, x, y), b.GetAngle());
}

void Body::addXY(float x, float y) {
    b2Body& b = live("addXY");
    // A zero move returns before the lock check, so it is accepted even during a step.
    if (x == 0 && y == 0) {
        return;
    }
    m_physics->requireUnlocked("Body::addXY");
    b.SetTransform(b.GetPosition() + geometry::toB2(m_physics->m_ppm, x, y), b.GetAngle());
}

float Body::getAngle() const {
    return live("getAngle").GetAngle() * kDegPerRad;
}

void Body::setAngle(float angle) {
    b2Body& b = live("setAngle");
    m_physics->requireUnlocked("Body::setAngle");
    b.SetTransform(b.GetPosition(), angle / kDegPerRad);
}

void Body::setTransform(float x, float y, float angle) {
    b2Body& b = live("setTransform");
    m_physics->requireUnlocked("Body::setTransform");
    b.SetTransform(geometry::toB2(m_physics->m_ppm, x, y), angle / kDegPerRad);
}

void Body::setAngleVetor(float vx, float vy) {
    // Goes through degrees because setAngle expects them. The vector (0, 1) gives 90, and (0, 0)
    // gives 0.
    setAngle(std::atan2(vy, vx) * kDegPerRad);
}

void Body::setIsActive(bool isActive) {
    b2Body& b = live("setIsActive");
    m_physics->requireUnlocked("Body::setIsActive");
    b.SetEnabled(isActive);
}

bool Body::isActive() const {
    return live("isActive").IsEnabled();
}

Vec Body::getWorldCenter() const {
    return geometry::fromB2(m_physics->m_ppm, live("getWorldCenter").GetWorldCenter());
}

Vec Body::getWorldPoint(float localX, float localY) const {
    b2Body& b = live("getWorldPoint");
    float ppm = m_physics->m_ppm;
    return geometry::fromB2(ppm, b.GetWorldPoint(geometry::toB2(ppm, localX, localY)));
}

// --- motion ---

void Body::setVelocity(float x, float y) {
    live("setVelocity").SetLinearVelocity(geometry::toB2(m_physics->m_ppm, x, y));
}

Vec Body::getVelocity() const {
    return geometry::fromB2(m_physics->m_ppm, live("getVelocity").GetLinearVelocity());
}

void Body::addVelocity(float vx, float vy) {
    b2Body& b = live("addVelocity");
    b.SetLinearVelocity(b.GetLinearVelocity() + geometry::toB2(m_physics->m_ppm, vx, vy));
}

void Body::setAngularVelocity(float omega) {
    live("setAngularVelocity").SetAngularVelocity(omega / kDegPerRad);
}

float Body::getAngularVelocity() const {
    return live("getAngularVelocity").GetAngularVelocity() * kDegPerRad;
}

float Body::getGravityScale() const {
    return live("getGravityScale").GetGravityScale();
}

void Body::setGravityScale(float scale) {
    live("setGravityScale").SetGravityScale(scale);
}

void Body::setGravity(float gravityX, float gravityY) {
    Physics& w = world("setGravity");
    geometry::checkFinite("Body::setGravity", {gravityX, gravityY});
    m_gravity = {gravityX, gravityY};
    // The flag keeps this body in the world's list once: a second call only replaces the vector.
    // The finite check above runs first, so a bad value changes nothing.
    if (!m_hasOwnGravity) {
        m_hasOwnGravity = true;
        w.m_ownGravity.push_back(this);
    }
}

Vec Body::getGravity() const {
    Physics& w = world("getGravity");
    return m_hasOwnGravity ? m_gravity : w.gravity();
}

void Body::setIsAwake(bool isAwake) {
    live("setIsAwake").SetAwake(isAwake);
}

bool Body::isAwake() const {
    return live("isAwake").IsAwake();
}

void Body::setIsFixedRotation(bool isFixed) {
    live("setIsFixedRotation").SetFixedRotation(isFixed);
}

bool Body::isFixedRotation() const {
    return live("isFixedRotation").IsFixedRotation();
}

void Body::applyForceToCenter(float fx, float fy, bool isAwake) {
    live("applyForceToCenter").ApplyForceToCenter(geometry::toB2(m_physics->m_ppm, fx, fy), isAwake);
}

float Body::getMass() const {
    return live("getMass").GetMass();
}

void Body::setLinearDamping(float damping) {
    b2Body& b = live("setLinearDamping");
    // Needed besides the sign test, because a NaN compares false with 0 and would slip past it.
    geometry::checkFinite("Body::setLinearDamping", {damping});
    if (damping < 0) {
        throw PhysicsError(fmt::format("Body::setLinearDamping: damping {} is below 0", damping));
    }
    b.SetLinearDamping(damping);
}

void Body::updateBullet() {
    // Either flag is enough, so setIsContinue(false) leaves a body created as a bullet still a
    // bullet. There is no live() check here; callers must make it.
    m_body->SetBullet(m_bullet || m_isContinue);
}

void Body::setIsContinue(bool isContinue) {
    live("setIsContinue");
    m_isContinue = isContinue;
    updateBullet();
}

void Body::setIsVelocityAngle(bool isVelocityAngle) {
    Physics& w = world("setIsVelocityAngle");
    // The list changes only when the flag does, so repeated calls with true add no second entry.
    if (isVelocityAngle != m_isVelocityAngle) {
        if (isVelocityAngle) {
            w.m_velocityAngle.push_back(this);
        } else {
            std::erase(w.m_velocityAngle, this);
        }
    }
    m_isVelocityAngle = isVelocityAngle;
}

// --- contacts and ground ---

std::optional<Ground> Body::getGround() const {
    // Scans the current contacts for ground shapes and keeps the one whose normal points most
    // upward; without any, the result is empty.
    b2Body& b = live("getGround");
    const Physics& w = *m_physics;
    std::optional<Ground> best;
    for (b2ContactEdge* e = b.GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        // The contact list also holds pairs whose bounding boxes merely overlap, and contacts
        // disabled for this step; neither one supports the body.
        if (!c->IsTouching() || !c->IsEnabled()) {
            continue;
        }
        Shape* ground = w.shapeOf(otherFixture(c, &b));
        if (!ground || !ground->m_isGround) {
            continue;
        }
        b2WorldManifold manifold;
        c->GetWorldManifold(&manifold);
        // Box2D's normal points from fixture A to fixture B.
        b2Vec2 n = c->GetFixtureB()->GetBody() == &b ? manifold.normal : -manifold.normal;
        // `n` points from the ground toward this body, so y = 1 is a floor straight below. Of
        // (0.6, 0.8) and (0, 1) the second wins, and on a tie the first found stays. There is no
        // lower limit, so a wall with y = 0 is returned if nothing better touches.
        if (!best || n.y > best->normal.y) {
            best = Ground{{n.x, n.y}, ground->shared_from_this()};
        }
    }
    return best;
}

void Body::addContactBodyVelocity(float vx, float vy) {
    b2Body& b = live("addContactBodyVelocity");
    b2Vec2 dv = geometry::toB2(m_physics->m_ppm, vx, vy);
    for (b2ContactEdge* e = b.GetContactList(); e; e = e->next) {
        if (!e->contact->IsTouching()) {
            continue;
        }
        b2Body* other = otherBody(e->contact, &b);
        if (other->GetType() == b2_dynamicBody) {
            other->SetLinearVelocity(other->GetLinearVelocity() + dv);
        }
    }
}

void Body::resetContactFriction() {
    b2Body& b = live("resetContactFriction");
    for (b2ContactEdge* e = b.GetContactList(); e; e = e->next) {
        // A contact keeps the friction mixed when it began, so a later change on a fixture reaches
        // it only through this reset.
        e->contact->ResetFriction();
    }
}

namespace {

// Collects the nearest ground hit along a ray. Returning -1 tells Box2D to ignore the fixture and
// go on at the same length; returning the fraction shortens the ray to that hit.
class GroundRay final : public b2RayCastCallback {
public:
    GroundRay(const Physics& world, const b2Body* self) : m_world(world), m_self(self) {}

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        if (fixture->GetBody() == m_self || fixture->IsSensor()) {
            return -1;
        }
        Shape* shape = m_world.findShape(static_cast<Handle>(fixture->GetUserData().pointer));
        if (!shape || !shape->isGround()) {
            return -1;
        }
        // Overwrites without comparing: the ray was cut at the previous hit, so any later one is
        // nearer.
        m_shape = shape;
        m_point = point;
        m_normal = normal;
        m_fraction = fraction;
        return fraction;  // keep looking for a nearer one
    }

    const Physics& m_world;
    const b2Body* m_self;
    Shape* m_shape = nullptr;
    b2Vec2 m_point{0, 0};
    b2Vec2 m_normal{0, 0};
    float m_fraction = 0;
};

}  // namespace

std::optional<GroundHit> Body::rayCastDownOnGround(float x, float y, float range) const {
    b2Body& b = live("rayCastDownOnGround");
    geometry::checkFinite("Body::rayCastDownOnGround", {x, y, range});
    if (range <= 0) {
        throw PhysicsError(fmt::format("Body::rayCastDownOnGround: range {} is not above 0", range));
    }
    float ppm = m_physics->m_ppm;
    GroundRay ray(*m_physics, &b);
    // Y grows upward, so the ray ends at y - range. From y = 300 with a range of 200 it ends at
    // 100, and a fraction of 0.25 means a hit at 250. The fraction always refers to the full
    // range.
    m_physics->m_world->RayCast(&ray, geometry::toB2(ppm, x, y), geometry::toB2(ppm, x, y - range));
    if (!ray.m_shape) {
        return std::nullopt;
    }
    // The point is converted back from Box2D units, while the normal has unit length and is passed
    // on unscaled.
    return GroundHit{{geometry::fromB2(ppm, ray.m_point), {ray.m_normal.x, ray.m_normal.y}, ray.m_fraction},
                     ray.m_shape->shared_from_this()};
}

void Body::disabledContact(Shape& shape) {
    b2Body& b = live("disabledContact");
    b2Fixture& target = shape.live("disabledContact");
    for (b2ContactEdge* e = b.GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        // Only touching contacts: Box2D reports the end of those alone.
        if (c->IsTouching() && (c->GetFixtureA() == &target || c->GetFixtureB() == &target)) {
            // The shape may be either fixture of the contact. The loop goes on after a match,
            // since several fixtures of this body can touch the same shape.
            m_physics->refuse(c);
        }
    }
}

// --- velocity curves ---

void Body::setAccelVelocity(float vx, float vy, float velocity, std::optional<int> accelType) {
    live("setAccelVelocity");
    // Checked before any field is written, so an unknown type leaves the current motion as it was.
    if (accelType && !hasVelocityType(*accelType)) {
        throw PhysicsError(fmt::format("Body::setAccelVelocity: unknown motion type {}", *accelType));
    }
    m_vx = vx;
    m_vy = vy;
    m_velocity = velocity;
    m_accel.reset();
    // (vx, vy) acts as a direction and is not normalised: (0.6, 0.8) with velocity 100 gives (60,
    // 80). Without a type this is set once, and update() then leaves the body alone.
    setVelocity(vx * velocity, vy * velocity);
    if (accelType) {
        m_accel = Accel{*accelType, 1, 0, velocity};
    }
}

void Body::update(float deltaTime) {
    live("update");
    if (!m_accel) {
        return;
    }
    double speed = accelUpdate(*m_accel, deltaTime);
    // Replaces both components, so while a curve runs, anything collisions, gravity or setVelocity
    // did since the last update is overwritten. Only a new setAccelVelocity call, or the end of
    // the body, drops the curve.
    setVelocity(static_cast<float>(m_vx * speed), static_cast<float>(m_vy * speed));
}

}  // namespace cm::physics

#pragma once
// A body of a world (see Physics.h for units, ownership and what is built
// over Box2D). Made by Physics::createBody; every call on a body that was
// destroyed, or whose world was, throws PhysicsError.

#include <memory>
#include <optional>
#include <span>

#include "physics/Definitions.h"
#include "physics/Physics.h"
#include "physics/PhysicsOwner.h"
#include "physics/VelocityModel.h"

class b2Body;
class b2Shape;

namespace cm::physics {

class Shape;

// The ground a body stands on: the normal from the ground towards the body.
struct Ground {
    Vec normal;
    std::shared_ptr<Shape> shape;
};

struct GroundHit {
    RayHit hit;
    std::shared_ptr<Shape> shape;
};

class Body : public std::enable_shared_from_this<Body> {
    struct Key {};

public:
    Body(Key, Physics& world, b2Body* body, Handle handle, const BodyDef& def);
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    Handle handle() const { return m_handle; }
    bool alive() const { return m_handle != 0; }
    Physics* physics() const { return m_physics; }
    const ShapeMap& shapes() const { return m_shapes; }
    void* userData() const { return m_userData; }

    // The game object that owns the body; cleared when the body is destroyed.
    PhysicsOwner* m_owner = nullptr;

    // Shapes. A polygon takes 3 to 8 vertices as flat coordinates; more, an
    // odd count or a degenerate outline throws. A concave outline becomes its
    // convex hull.
    std::shared_ptr<Shape> addPolygonShape(const ShapeDef& shapeDef, std::span<const float> pointList);
    std::shared_ptr<Shape> addBoxShape(const ShapeDef& shapeDef, float width, float height,
                                       Vec anchor = {0.5f, 0.5f}, Vec offset = {});
    std::shared_ptr<Shape> addBoxShape2(const ShapeDef& shapeDef, float width, float height,
                                        float anchorX = 0.5f, float anchorY = 0.5f, float offsetX = 0,
                                        float offsetY = 0);
    std::shared_ptr<Shape> addCircleShape(const ShapeDef& shapeDef, float radius, float centerX = 0,
                                          float centerY = 0);
    std::shared_ptr<Shape> addEdgeShape(const ShapeDef& shapeDef, float x1, float y1, float x2, float y2);
    std::shared_ptr<Shape> addSegmentShape(const ShapeDef& shapeDef, float x1, float y1, float x2, float y2) {
        return addEdgeShape(shapeDef, x1, y1, x2, y2);
    }

    void destroy();
    void removeShape(Shape& shape);
    void removeAllShape();

    int getType() const;
    // From the type given at creation, without asking the world.
    bool isStatic() const { return m_type == BODY_TYPE_STATIC; }

    Vec getPosition() const;
    void setPosition(float x, float y) { setXY(x, y); }
    void setXY(float x, float y);
    void addXY(float x, float y);
    float getAngle() const;
    void setAngle(float angle);
    void setTransform(float x, float y, float angle);
    void setAngleVetor(float vx, float vy);
    void setIsActive(bool isActive);
    bool isActive() const;
    Vec getWorldCenter() const;
    Vec getWorldPoint(float localX, float localY) const;

    void setVelocity(float x, float y);
    Vec getVelocity() const;
    void addVelocity(float vx, float vy);
    void setAngularVelocity(float omega);
    float getAngularVelocity() const;
    float getGravityScale() const;
    void setGravityScale(float scale);
    // The body's own gravity, in place of the world's from the next step.
    void setGravity(float gravityX, float gravityY);
    // The own gravity when set, else the world's.
    Vec getGravity() const;
    void activate() { setIsAwake(true); }
    void setIsAwake(bool isAwake);
    bool isAwake() const;
    void setIsFixedRotation(bool isFixed);
    bool isFixedRotation() const;

    // The touching, enabled contact with an isGround shape whose normal
    // points most upward; absent when there is none.
    std::optional<Ground> getGround() const;
    void applyForceToCenter(float fx, float fy, bool isAwake = true);
    float getMass() const;
    // Adds (vx, vy) to the velocity of every dynamic body touching this one
    // (a platform carrying what stands on it).
    void addContactBodyVelocity(float vx, float vy);
    // Restores the mixed friction of every contact of this body.
    void resetContactFriction();
    void setLinearDamping(float damping);
    void setIsContinue(bool isContinue);
    void setIsVelocityAngle(bool isVelocityAngle);
    // The nearest isGround shape (other than this body's) on the segment from
    // (x, y) down to (x, y - range); range must be above 0.
    std::optional<GroundHit> rayCastDownOnGround(float x, float y, float range) const;
    // Refuses this body's touching contacts with `shape` until they end.
    void disabledContact(Shape& shape);

    // Velocity curves: starts a motion along (vx, vy) at `velocity`, with the
    // curve of `accelType` when given (an unknown type throws here).
    void setAccelVelocity(float vx, float vy, float velocity, std::optional<int> accelType = std::nullopt);
    // Applies the curve; the owner calls it once per frame.
    void update(float deltaTime);
    const std::optional<Accel>& accel() const { return m_accel; }
    Vec accelDirection() const { return {m_vx, m_vy}; }
    double accelVelocity() const { return m_velocity; }

    // The Box2D body; throws once destroyed.
    b2Body& native() const { return live("native"); }

private:
    friend class Physics;
    friend class Shape;

    b2Body& live(const char* op) const;
    Physics& world(const char* op) const;
    std::shared_ptr<Shape> attach(const ShapeDef& shapeDef, const b2Shape& geometry);
    void invalidate();
    void updateBullet();

    Handle m_handle = 0;
    b2Body* m_body = nullptr;
    Physics* m_physics = nullptr;
    ShapeMap m_shapes;
    int m_type = 0;
    void* m_userData = nullptr;
    bool m_bullet = false;
    bool m_isContinue = false;
    bool m_isVelocityAngle = false;
    bool m_hasOwnGravity = false;
    Vec m_gravity;
    float m_vx = 0;
    float m_vy = 0;
    double m_velocity = 0;
    std::optional<Accel> m_accel;
};

}  // namespace cm::physics

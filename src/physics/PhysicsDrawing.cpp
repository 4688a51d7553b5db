/*
 * Draws a world by lending Box2D a translator that turns its debug calls, in metres, into pixel
 * primitives on a DebugDrawTarget, and draws the added shapes before and after it. The drawing
 * owns its shapes but watches the world weakly, and each shape watches its drawing weakly, so
 * neither link keeps the other side alive. Adding a shape sets its link and removing it clears the
 * link, which is how a box can take itself out.
 */
#include "physics/PhysicsDrawing.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_draw.h>
#include <box2d/b2_world.h>

#include "physics/Physics.h"
#include "physics/ShapeGeometry.h"

namespace cm::physics {

namespace {

// Within a row the colours differ in alpha first: the fill has 0xB4, the outline 0xDD, and the
// highlight fill reuses the outline's word.
constexpr BoxColors kRows[] = {
    {0x0033CCB4, 0x0033CCDD, 0x0033CCDD, 0xAA69AAFF},
    {0x333388B4, 0x333388DD, 0x333388DD, 0xAA69AAFF},
};

// Clamped before scaling, so a value out of range cannot spill into the neighbouring byte of the
// word; 0.5 rounds to 128.
uint32_t channel(float c) {
    return static_cast<uint32_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255));
}

// The alpha is passed apart from the colour so that fills can be fainter: pure red at 0.5 gives
// 0xFF000080.
uint32_t word(const b2Color& c, float alpha) {
    return channel(c.r) << 24 | channel(c.g) << 16 | channel(c.b) << 8 | channel(alpha);
}

// Box2D's debug drawing in pixels: shapes filled at half the colour's alpha
// and outlined 1 wide in the colour itself.
class Translator final : public b2Draw {
public:
    // Only the shape flag is set, so Box2D leaves out joints, bounding boxes and centres of mass.
    Translator(DebugDrawTarget& target, float ppm) : m_target(target), m_ppm(ppm) { SetFlags(e_shapeBit); }

    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override {
        for (int32 i = 0; i < count; ++i) {
            DrawSegment(vertices[i], vertices[(i + 1) % count], color);
        }
    }

    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override {
        float points[2 * b2_maxPolygonVertices];
        // Keeps the writes inside the fixed buffer, which holds two floats per vertex.
        count = std::min<int32>(count, b2_maxPolygonVertices);
        for (int32 i = 0; i < count; ++i) {
            points[2 * i] = vertices[i].x * m_ppm;
            points[2 * i + 1] = vertices[i].y * m_ppm;
        }
        m_target.drawSolidPolygon(std::span<const float>(points, 2 * static_cast<size_t>(count)),
                                  word(color, 0.5f * color.a), 1, word(color, color.a));
    }

    // A fill of 0 is fully transparent, leaving the outline. Box2D gives no axis here, so the
    // target gets a fixed one along x.
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override {
        m_target.drawSolidCircle(pixels(center), radius * m_ppm, {1, 0}, 0, word(color, color.a));
    }

    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override {
        m_target.drawSolidCircle(pixels(center), radius * m_ppm, {axis.x, axis.y},
                                 word(color, 0.5f * color.a), word(color, color.a));
    }

    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override {
        m_target.drawSegment(pixels(p1), pixels(p2), word(color, color.a));
    }

    // Box2D declares these two pure, so they need bodies even though shapes do not use them.
    void DrawTransform(const b2Transform&) override {}
    void DrawPoint(const b2Vec2&, float, const b2Color&) override {}

private:
    Vec pixels(const b2Vec2& v) const { return geometry::fromB2(m_ppm, v); }

    DebugDrawTarget& m_target;
    float m_ppm;
};

}  // namespace

const BoxColors& boxColors(int colorID) {
    return colorID == 2 ? kRows[1] : kRows[0];
}

BoxShape::BoxShape(float x, float y, float width, float height, Vec anchor)
    : m_x(x), m_y(y), m_width(width), m_height(height), m_anchor(anchor) {}

void BoxShape::onDraw(DebugDrawTarget& target) {
    // The anchor is the fraction of the box that lies left of and below its position: x 100, width
    // 40 and anchor 0.5 give left 80 and right 120. Corners are worked out on every draw, so
    // changed fields show in the next picture.
    float left = m_x - m_width * m_anchor.x;
    float bottom = m_y - m_height * m_anchor.y;
    float right = left + m_width;
    float top = bottom + m_height;
    const float corners[8] = {left, bottom, right, bottom, right, top, left, top};
    std::copy(std::begin(corners), std::end(corners), m_pointList);
    const BoxColors& c = boxColors(colorID);
    if (m_isHightLight) {
        target.drawSolidPolygon(m_pointList, c.highlightFill, 3, c.highlightOutline);
    } else {
        target.drawSolidPolygon(m_pointList, c.fill, 2, c.outline);
    }
}

// The drawing may hold the last reference to this box, so nothing here may touch a member after
// the call.
void BoxShape::remove() {
    if (std::shared_ptr<PhysicsDrawing> drawing = m_node.lock()) {
        drawing->removeShape(*this);
    }
}

// Works from the fields and not from m_pointList, which is filled only by drawing.
bool BoxShape::testPoint(float px, float py) const {
    float left = m_x - m_width * m_anchor.x;
    float bottom = m_y - m_height * m_anchor.y;
    return left <= px && px <= left + m_width && bottom <= py && py <= bottom + m_height;
}

PhysicsDrawing::PhysicsDrawing(const std::shared_ptr<Physics>& world) : m_world(world) {}

std::shared_ptr<PhysicsDrawing> PhysicsDrawing::create(const std::shared_ptr<Physics>& world) {
    // The constructor is private, which rules out make_shared.
    return std::shared_ptr<PhysicsDrawing>(new PhysicsDrawing(world));
}

void PhysicsDrawing::drawPhysics(DebugDrawTarget& target) {
    std::shared_ptr<Physics> world = m_world.lock();
    // A world can be destroyed while references to it remain, and native() throws then, so both
    // cases are checked.
    if (!world || !world->alive()) {
        return;
    }
    Translator translator(target, world->pixelPerMeter());
    b2World& native = world->native();
    native.SetDebugDraw(&translator);
    native.DebugDraw();
    // The translator lives on this stack frame; the world must not keep its address.
    native.SetDebugDraw(nullptr);
}

void PhysicsDrawing::onDraw(DebugDrawTarget& target) {
    // A snapshot: a drawable may remove itself while drawing.
    std::vector<std::shared_ptr<PhysicsDrawable>> shapes = m_shapes;
    // A shape removed during the pass still draws in it, and one added during the pass waits for
    // the next.
    for (auto& s : shapes) {
        if (s->m_zorder == -1) {
            s->onDraw(target);
        }
    }
    drawPhysics(target);
    for (auto& s : shapes) {
        // An unset z order also differs from -1, so such shapes draw over the world.
        if (s->m_zorder != -1) {
            s->onDraw(target);
        }
    }
}

std::shared_ptr<BoxShape> PhysicsDrawing::addBox(float x, float y, float width, float height, Vec anchor) {
    auto box = std::make_shared<BoxShape>(x, y, width, height, anchor);
    addShape(box);
    return box;
}

void PhysicsDrawing::addShape(std::shared_ptr<PhysicsDrawable> shape) {
    if (!shape) {
        return;
    }
    // Needs the drawing to be owned by a shared_ptr, as create ensures; otherwise the link would
    // be empty. Adding a shape twice sets it again but lists the shape once.
    shape->m_node = weak_from_this();
    if (std::find(m_shapes.begin(), m_shapes.end(), shape) == m_shapes.end()) {
        m_shapes.push_back(std::move(shape));
    }
}

void PhysicsDrawing::removeShape(PhysicsDrawable& shape) {
    auto it =
        std::find_if(m_shapes.begin(), m_shapes.end(), [&](const auto& s) { return s.get() == &shape; });
    if (it != m_shapes.end()) {
        // The link is cleared before the erase, which may free the shape.
        shape.m_node.reset();
        m_shapes.erase(it);
    }
}

}  // namespace cm::physics

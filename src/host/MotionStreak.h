#pragma once
// A fading trail behind the node's position: each advance ages the trail's
// points, drops those older than the fade time and, once the node has moved at
// least the minimum segment length, adds its present position. The trail is
// kept in scene space, so it stays where the node passed; it is drawn as a
// textured strip of the stroke width whose alpha falls with a point's age.

#include <memory>
#include <vector>

#include "host/Node.h"
#include "host/Texture.h"

namespace cm::host {

class MotionStreak : public Node {
public:
    static constexpr std::string_view kTypeName = "MotionStreak";
    MotionStreak(SceneGraph& graph, float fade, float minSegment, float stroke, Color3B color,
                 std::shared_ptr<Texture> texture);

    // Advances the trail by delta seconds.
    void advance(float delta);
    void reset() { m_points.clear(); }
    void tintWithColor(Color3B color) { setColor(color); }
    BlendFunc blendFunc() const { return m_blend; }
    void setBlendFunc(BlendFunc b) { m_blend = b; }
    size_t pointCount() const { return m_points.size(); }
    float fadeTime() const { return m_fade; }
    float stroke() const { return m_stroke; }
    // Seconds the trail has been advanced in all.
    float advancedTime() const { return m_advanced; }

    void draw(DrawList& out, const Affine& world, Color4B shown) override;

private:
    struct Point {
        Vec2 at;
        float age;
    };
    float m_fade, m_minSegment, m_stroke;
    std::shared_ptr<Texture> m_texture;
    std::vector<Point> m_points;
    BlendFunc m_blend;
    float m_advanced = 0;
};

}  // namespace cm::host

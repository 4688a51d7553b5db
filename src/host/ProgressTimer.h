#pragma once
// A node that shows part of a sprite's picture by a percentage: radial (a sweep
// clockwise from twelve o'clock around the centre) or bar (filling from the
// left). Reverse direction turns the sweep counter-clockwise and fills the bar
// from the right; the reverse-progress setting is the same switch.

#include "host/Node.h"
#include "host/Sprite.h"

namespace cm::host {

class ProgressTimer : public Node {
public:
    static constexpr std::string_view kTypeName = "ProgressTimer";
    enum class Type { Radial = 0, Bar = 1 };

    // Shows the sprite's picture (its frame, colour and blend), holding a reference on it.
    ProgressTimer(SceneGraph& graph, Sprite& sprite);
    ~ProgressTimer() override;

    // 0 to 100; values outside are clamped.
    void setPercentage(float percent);
    float percentage() const { return m_percent; }
    void setType(Type type) { m_type = type; }
    Type type() const { return m_type; }
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }
    Sprite* sprite() const;

    void draw(DrawList& out, const Affine& world, Color4B shown) override;

private:
    Handle m_sprite;
    float m_percent = 0;
    Type m_type = Type::Radial;
    bool m_reverse = false;
};

}  // namespace cm::host

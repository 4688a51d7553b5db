/*
 * Lays a row of sprites along the line between two points and, when given a life time, takes the
 * whole row away again. init places the segments and starts their entrance actions; update runs
 * the countdown and the exit.
 */
#include "engine/LinkNode.h"

#include <cmath>
#include <numbers>

#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "engine/Sprite.h"

namespace cm {

Ref<LinkNode> LinkNode::create(const Vec& start, const Vec& end, const std::string& fileName) {
    return createAs<LinkNode>(start, end, fileName);
}

void LinkNode::init(const Vec& start, const Vec& end, const std::string& fileName) {
    m_lifeTime = -1;
    setCascadeOpacityEnabled(true);
    const double d2 = Vec::getDistance2(start, end);
    // Points closer than about 0.32 count as one: the direction stays zero, so no zero vector is
    // normalized, and no segment is made.
    const double distance = d2 <= 0.1 ? 0 : std::sqrt(d2);
    const Vec direction = distance > 0 ? end.sub(start).getNormalize() : Vec();
    const double angle = std::atan2(direction.y, direction.x) * 180 / std::numbers::pi;
    // Rounded up, so 100 points give 2 segments, at 0 and 56.
    const int count = static_cast<int>(std::ceil(distance / kSegmentLength));
    for (int i = 1; i <= count; ++i) {
        Ref<Sprite> segment = Sprite::create(fileName);
        segment->setAnchorPoint(0.2, 0.5);
        const double along = kSegmentLength * (i - 1);
        segment->setPosition(start.x + direction.x * along, start.y + direction.y * along);
        segment->setAngle(angle);
        segment->setOpacity(0);
        segment->setScale(0.1);
        runAction(*segment, Sequence(DelayTime(0.1), Spawn(FadeIn(0.2), ScaleTo(0.3, 1, "BackOut"))));
        addChild(*segment);
    }
    m_nodeCount = count;
}

void LinkNode::update(float deltaTime) {
    // Once the time reaches 0 this test fails, so the fade starts only once.
    if (m_lifeTime > 0) {
        m_lifeTime -= deltaTime;
        if (m_lifeTime <= 0) {
            runAction(*this, Sequence(FadeOut(0.2), RemoveAction()));
        }
    }
}

}  // namespace cm

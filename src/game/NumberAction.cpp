/*
 * Plays a pop-up on a label and keeps the started action with a countdown beside it. runAction
 * raises the count of the style's group, turns it into a stacking place and builds the sequence
 * from that place. update lowers the count as countdowns run out, so the count and the list of a
 * group must change together. Styles 1 and 2 share one group, style 3 has its own.
 */
#include "game/NumberAction.h"

#include <algorithm>

#include "core/MathExt.h"
#include "engine/NodeAnimation.h"

namespace cm {

namespace {

constexpr int kStackDepth = 5;

// The place in the stack of the newest number: 1 to 4, then 1 again.
int stackOf(int count) {
    // Counts 5 and 6 both give place 1: 5 % 5 is 0, which is raised to 1, and 6 % 5 is 1 already.
    const int c = count % kStackDepth;
    return c == 0 ? 1 : c;
}

// Ages the kept actions; finished ones leave the list and the count.
void age(std::vector<NumberAction::Kept>& kept, int& count, double deltaTime) {
    if (count <= 0) {
        return;
    }
    for (NumberAction::Kept& k : kept) {
        k.secondsLeft -= deltaTime;
    }
    const auto done = std::remove_if(kept.begin(), kept.end(),
                                     [](const NumberAction::Kept& k) { return k.secondsLeft <= 0; });
    // Must come before the erase, which moves the end that the finished ones are counted from.
    count -= static_cast<int>(kept.end() - done);
    kept.erase(done, kept.end());
}

}  // namespace

void NumberAction::runAction(Node& node, int actionType) {
    if (actionType < 1 || actionType > 3) {
        return;
    }
    // Read before the scale is changed, since the steps below are multiples of the label's own
    // scale.
    const double s = node.getScale();
    node.setCascadeOpacityEnabled(true);
    node.setOpacity(0);
    if (actionType == 3) {
        ++m_count3;
        const int c = stackOf(m_count3);
        // Place 1 fades in 0.1 s, place 4 in 0.4 s.
        const double t = (c - 1) * 0.1 + 0.1;
        node.setScale(2.2 * s);
        std::vector<HostAction> steps;
        if (m_count3 % 2 == 0) {
            steps.push_back(DelayTime(0.1));
        }
        steps.insert(
            steps.end(),
            {Spawn(FadeIn(0.1), ScaleTo(0.1, 1.5 * s)), ScaleTo(0.08, 1.05 * s, "BackOut"),
             ScaleTo(0.02, s, "BackIn"), DelayTime(0.2), MoveBy(0.6, 0, 80 + m_count3),
             Spawn(ScaleTo(t, 0.8 * s, "QuadraticIn"), FadeOut(t)), DelayTime(0.03), RemoveAction()});
        m_actions3.push_back({cm::runAction(node, Sequence(steps)), 0.5 + t});
        return;
    }
    ++m_count;
    const int c = stackOf(m_count);
    const bool wide = actionType == 2;
    const double t = (c - 1) * 0.1 + (wide ? 0.4 : 0.2);
    const int spread = wide ? 10 : 4;
    const XY at = node.getPosition();
    node.setPosition(at.x + mathx::randomInt(-spread, spread), at.y + (c - 1) * 10);
    node.setScale(0.8 * s);
    std::vector<HostAction> steps = {Spawn(ScaleTo(0.05, s, "BackOut"), FadeIn(0.05)), MoveBy(0.05, 0, 25),
                                     MoveBy(0.04, 0, 12)};
    if (wide) {
        steps.push_back(MoveBy(0.04, 0, 4));
    }
    // The longer t also rises further: in style 1, place 1 climbs 0.2 * 80 = 16 and place 4 climbs
    // 0.5 * 80 = 40.
    steps.insert(steps.end(), {MoveBy(t, 0, t * (wide ? 50 : 80), "QuadraticOut"),
                               Spawn(ScaleTo(0.1, 0, "QuadraticIn"), MoveBy(0.1, -20, 5), FadeOut(0.1)),
                               DelayTime(0.03), RemoveAction()});
    // The sequence lasts 0.27 + t, or 0.31 + t when wide, so the place stays taken until it has
    // ended.
    m_actions.push_back({cm::runAction(node, Sequence(steps)), 0.4 + t});
}

void NumberAction::update(double deltaTime) {
    age(m_actions, m_count, deltaTime);
    age(m_actions3, m_count3, deltaTime);
}

}  // namespace cm

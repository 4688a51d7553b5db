/*
 * Shows one animated skeleton in a scene and, separately, draws random points by rejection,
 * starting again when the points already placed leave too little room.
 */
#include "game/TestScene.h"

#include "core/MathExt.h"
#include "engine/SkeletonNode.h"

namespace cm {

void TestScene::onEnter() {
    Scene::onEnter();
    Ref<SkeletonNode> monster = SkeletonNode::createCharacter(kCharacter);
    monster->setPosition(300, 300);
    monster->scheduleUpdate();
    monster->playAnimation("stand1", true);
    monster->setScale(0.5);
    addChild(*monster);
}

namespace {

constexpr size_t kBlockCount = 15;
// This is 3.75, so places 0 to 3, 4 to 7 and 8 to 11 fill the first three quarters and 12 to 14
// the last.
constexpr double kQuarter = kBlockCount / 4.0;
constexpr int kHalfWidth = 270;
constexpr int kMiddleY = 620;
constexpr int kMinDistanceSquared = 100 * 100;
constexpr int kMaxRejections = 20;

// The quarter that the point's place in the list demands.
bool inItsQuarter(size_t count, const BlockPoint& p) {
    // The middle lines belong to both sides: x = 270 passes as left and as right.
    const bool left = p.x <= kHalfWidth;
    const bool right = p.x >= kHalfWidth;
    const bool upper = p.y >= kMiddleY;
    const bool lower = p.y <= kMiddleY;
    if (count < kQuarter) {
        return left && upper;
    }
    if (count < 2 * kQuarter) {
        return right && upper;
    }
    if (count < 3 * kQuarter) {
        return left && lower;
    }
    return right && lower;
}

}  // namespace

std::vector<BlockPoint> generateBlockPosition() {
    std::vector<BlockPoint> points;
    int rejections = 0;
    mathx::RandomSource& random = mathx::randomSource();
    while (points.size() < kBlockCount) {
        const BlockPoint p{static_cast<int>(random.draw(62, 478)), static_cast<int>(random.draw(432, 808))};
        bool valid = inItsQuarter(points.size(), p);
        for (const BlockPoint& q : points) {
            if (!valid) {
                break;
            }
            const int dx = p.x - q.x;
            const int dy = p.y - q.y;
            // Squares avoid a root, and points exactly 100 apart pass.
            valid = dx * dx + dy * dy >= kMinDistanceSquared;
        }
        if (valid) {
            points.push_back(p);
            rejections = 0;
        } else if (++rejections > kMaxRejections) {
            // Reached on the 21st failure in a row. The counter stays up, but clearing an empty
            // list again changes nothing, and the next accepted point resets it.
            points.clear();
        }
    }
    return points;
}

}  // namespace cm

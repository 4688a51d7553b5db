/*
 * Once the cool-down is over, draws by chance, picks a random parked car in the level range, shows
 * a bolt to its slot and has the scene raise it. m_cd and m_thunderAnim together gate the next
 * draw: the wait restarts when the bolt ends, not when it starts. While the bolt shows, it is
 * refitted each frame between the moving car and the fixed slot.
 */
#include "game/Thunder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "core/MathExt.h"
#include "engine/SkeletonNode.h"
#include "game/GameScene.h"
#include "game/RunCar.h"

namespace cm {

namespace {

constexpr double kDegPerRad = 180 / std::numbers::pi;

}  // namespace

void Thunder::init() {
    Skill::init();
    // A copy that checkTrigger can use up; updateSkillAttr reads it to choose the first wait.
    m_isFirstUnlock = m_info.isFirstUnlock;
}

void Thunder::updateSkillAttr(const SkillAttr& attr) {
    m_skillCD = attr.valueAt(1, m_skillCD);
    m_chance = attr.valueAt(2, m_chance);
    m_minTargetLevel = static_cast<int>(attr.valueAt(3, m_minTargetLevel));
    m_maxTargetLevel = static_cast<int>(attr.valueAt(4, m_maxTargetLevel));
    m_levelUpCount = static_cast<int>(attr.valueAt(5, m_levelUpCount));
    m_cd = m_isFirstUnlock ? kFirstUnlockCD : m_skillCD;
}

void Thunder::update(float delta) {
    Skill::update(delta);
    if (m_thunderAnim && !m_thunderAnim->alive()) {
        // Taken off with its layer before its end: the strike is over all the same.
        m_thunderAnim = nullptr;
        m_cd = m_skillCD;
    }
    // During a strike m_cd may still be at or below 0, so the bolt itself has to block another
    // draw.
    if (m_cd <= 0 && !m_thunderAnim) {
        checkTrigger();
    }
    if (m_thunderAnim) {
        stretchThunder();
    }
}

void Thunder::checkTrigger() {
    // A first unlock skips both the chance and the portal test. Otherwise a failed draw costs a
    // full cool-down.
    if (!m_isFirstUnlock && !(mathx::isRandom(m_chance) && !m_runCar->m_hasEnterPortal)) {
        m_cd = m_skillCD;
        return;
    }
    m_isFirstUnlock = false;
    std::vector<const StopCar*> candidates;
    for (const auto& [parkingID, car] : m_scene->m_stopCars) {
        // Both ends of the range count. A car under the player's finger is left out, so it isn't
        // changed in mid-drag.
        if (car->m_carID < m_minTargetLevel || car->m_carID > m_maxTargetLevel || car->m_isTouching) {
            continue;
        }
        if (Ref<ParkingSlot> slot = m_scene->parkingSlot(parkingID); slot && !slot->m_isSelected) {
            candidates.push_back(car.get());
        }
    }
    // Without a target the cool-down stays at 0: the draw is repeated next frame.
    if (candidates.empty()) {
        return;
    }
    const StopCar& target =
        *candidates[static_cast<size_t>(mathx::randomInt(0, static_cast<int>(candidates.size()) - 1))];
    // The inner max keeps the random range valid for a raise count of 0 or less; the outer min
    // caps the result, so car 29 raised by 3 becomes 30.
    const int newCarID =
        std::min(kMaxCarID, target.m_carID + mathx::randomInt(1, std::max(1, m_levelUpCount)));
    // Copied out so that nothing reads `target` once the scene starts changing that car. The slot
    // below exists, as candidates without one were left out.
    const int parkingID = target.m_parkingID;
    Ref<ParkingSlot> slot = m_scene->parkingSlot(parkingID);
    showThunder(slot->getPosition());
    m_scene->levelUpStopCar(StopCarInfo{newCarID, parkingID, false});
}

void Thunder::showThunder(const XY& slotPos) {
    m_endPos = slotPos;
    m_thunderAnim = FrameSprite::create("GameScene/thunder", kBolt);
    m_thunderAnim->setColor(255, 0, 0);
    m_scene->m_carLayer->addChild(*m_thunderAnim, kBoltZOrder);
    m_thunderAnim->scheduleUpdate();
    // The skill lives as long as its car object; a bolt outliving the car calls nothing.
    std::weak_ptr<RunCar> owner = m_runCar->weak_from_this();
    m_thunderAnim->m_onAnimationEnd = [this, owner](FrameSprite&) {
        if (owner.lock()) {
            m_thunderAnim = nullptr;
            m_cd = m_skillCD;
        }
    };
    // Fitted at once, so the bolt doesn't first appear unstretched.
    stretchThunder();

    Ref<SkeletonNode> hit = SkeletonNode::createPlayOnceEffect("ThunderBall");
    hit->setScale(kHitScale);
    hit->setPosition(slotPos.x, slotPos.y + kHitRise);
    m_scene->m_carLayer->addChild(*hit, kBoltZOrder);
}

void Thunder::stretchThunder() {
    if (!m_thunderAnim->alive() || !m_runCar->m_carSprite || !m_runCar->m_carSprite->alive()) {
        return;
    }
    const XY c = m_runCar->m_carSprite->getPosition();
    const double dx = m_endPos.x - c.x;
    const double dy = m_endPos.y - c.y;
    // Centred between the ends, turned along the line and stretched to its length. From (492, 512)
    // to (192, 112) the centre is (342, 312) and the length 500, so a picture 250 wide gets scale
    // 2.
    m_thunderAnim->setPosition((c.x + m_endPos.x) / 2, (c.y + m_endPos.y) / 2);
    m_thunderAnim->setAngle(std::atan2(dy, dx) * kDegPerRad);
    const double width = m_thunderAnim->getContentSize().width;
    if (width > 0) {
        m_thunderAnim->setScaleX(std::hypot(dx, dy) / width);
    }
}

}  // namespace cm

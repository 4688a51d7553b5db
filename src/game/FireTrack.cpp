/*
 * Drops a flame at the car's position on a repeating timer and pays the other cars that stand
 * inside a flame's rectangle. Each update first discards ended flames and pays at the remaining
 * ones, then steps the timer, so a new flame starts paying on the next update.
 */
#include "game/FireTrack.h"

#include <iterator>

#include "game/GameScene.h"
#include "game/Portal.h"
#include "game/RunCar.h"

namespace cm {

namespace {

// The open portal's clipping layer hides the flames in the stretch it skips.
Ref<Node> flameLayer(GameScene& scene) {
    if (scene.m_portal && scene.m_portal->isOpen() && scene.m_portal->m_clippingNode->alive()) {
        return scene.m_portal->m_clippingNode;
    }
    return scene.m_parkingLayer;
}

}  // namespace

void FireTrack::init() {
    Skill::init();
    m_timer = Timer::create();
    m_delayTime = kDelayTime;
    m_timeScale = kTimeScale;
    // The callback captures this, which holds because the skill owns the timer.
    m_timer->setTimer(
        m_delayTime, [this] { createFireTrack(); }, "createFireTrack", 0);
}

void FireTrack::updateSkillAttr(const SkillAttr& attr) {
    m_skillCD = attr.valueAt(1, m_skillCD);
    m_rewardRatio = attr.valueAt(2, m_rewardRatio);
}

void FireTrack::createFireTrack() {
    if (!m_scene || !m_runCar || m_runCar->m_isDead || !m_runCar->m_carSprite ||
        !m_runCar->m_carSprite->alive()) {
        return;
    }
    Ref<Node> layer = flameLayer(*m_scene);
    if (!layer || !layer->alive()) {
        return;
    }
    Ref<SkeletonNode> flame = SkeletonNode::createPlayOnceEffect("Fire");
    layer->addChild(*flame, 0);
    flame->setTimeScale(m_timeScale);
    const XY at = m_runCar->m_carSprite->getPosition();
    const Size size = flame->getContentSize();
    // The picture is raised but the paying rectangle stays centred on the car. For a car at (100,
    // 200) and a flame of 40 x 60, the node goes to (100, 212) and the rectangle starts at (80,
    // 170).
    flame->setPosition(at.x, at.y + kFlameRise * size.height);
    m_fireEffects[flame->handle().value()] =
        Flame{flame, Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height)};
}

void FireTrack::update(float delta) {
    Skill::update(delta);
    for (auto it = m_fireEffects.begin(); it != m_fireEffects.end();) {
        // Gone when its animation completed or its layer left with the portal.
        if (!it->second.node->alive() || !it->second.node->isRunning()) {
            // erase returns the next entry, so the loop advances only in the other branch.
            it = m_fireEffects.erase(it);
        } else {
            payCarsIn(it->second.m_rect);
            ++it;
        }
    }
    m_timer->update(delta);
}

void FireTrack::payCarsIn(const Rect& rect) {
    auto pay = [&](RunCar& car) {
        // A car still in its pay pause is skipped, even if it stands in several flames.
        if (!car.m_isDead && car.m_fireSkillCD <= 0 && rect.isContainsPoint(car.m_position)) {
            car.rewardGoldByFireTrack(m_skillCD, m_rewardRatio);
        }
    };
    for (const auto& [parkingID, car] : m_scene->m_runCars) {
        pay(*car);
    }
    for (const auto& [carID, car] : m_scene->m_prestigeCars) {
        // The car that lays the trail is not paid by its own flames; it is looked for only among
        // the prestige cars.
        if (carID != m_runCar->m_carID) {
            pay(*car);
        }
    }
    for (const auto& [key, car] : m_scene->m_phantoms) {
        pay(*car);
    }
}

}  // namespace cm

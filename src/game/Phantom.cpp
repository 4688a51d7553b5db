/*
 * Draws for a split when the cool-down is over and schedules the phantoms on the scene's timers.
 * update decides, split looks up the phantom car and queues one creation per phantom. Both
 * outcomes of a draw refill m_cd.
 */
#include "game/Phantom.h"

#include <string>

#include "core/Log.h"
#include "core/MathExt.h"
#include "game/GameScene.h"
#include "game/RunCar.h"
#include "player/Metadata/CarListMeta.h"

namespace cm {

void Phantom::init() {
    Skill::init();
    m_isFirstUnlock = m_info.isFirstUnlock;
}

void Phantom::updateSkillAttr(const SkillAttr& attr) {
    m_skillCD = attr.valueAt(1, m_skillCD);
    m_chance = attr.valueAt(2, m_chance);
    m_splitCount = static_cast<int>(attr.valueAt(3, m_splitCount));
    m_lapCount = static_cast<int>(attr.valueAt(4, m_lapCount));
    // Applies at each attribute update until the first split has cleared the flag.
    m_cd = m_isFirstUnlock ? kFirstUnlockCD : m_skillCD;
}

void Phantom::update(float delta) {
    Skill::update(delta);
    if (m_cd > 0 || !m_scene || m_scene->m_phantomCount > 0) {
        return;
    }
    if (m_isFirstUnlock || mathx::isRandom(m_chance)) {
        split();
        m_isFirstUnlock = false;
    } else {
        m_cd = m_skillCD;
    }
}

void Phantom::split() {
    // Refilled ahead of the early returns: otherwise a car without a phantom would draw again on
    // the next update.
    m_cd = m_skillCD;
    const CarListMeta::Row* row = CarListMeta::get().find(m_runCar->m_carID);
    if (!row || !row->phantomID) {
        logError("Phantom: car " + std::to_string(m_runCar->m_carID) + " names no phantom car");
        return;
    }
    if (!m_runCar->m_carSprite || !m_runCar->m_carSprite->alive()) {
        return;
    }
    // Every phantom of the split starts where the car is now.
    const XY at = m_runCar->m_carSprite->getPosition();
    for (int i = 1; i <= m_splitCount; ++i) {
        RunCarInfo info;
        info.carID = *row->phantomID;
        info.parentID = m_runCar->m_carID;
        info.key = std::to_string(i);
        info.lapCount = m_lapCount;
        info.isPhantom = true;
        info.x = at.x;
        info.y = at.y;
        // The callback owns a copy of info and points to neither skill nor car, so it does not
        // depend on their lifetime. Three phantoms come after 0.15, 0.3 and 0.45 s.
        m_scene->setTimer(kSplitInterval * i,
                          [info](SceneNode& scene) { static_cast<GameScene&>(scene).createPhantom(info); });
    }
}

}  // namespace cm

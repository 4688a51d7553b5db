/*
 * Each frame places a rectangle near the carrying car according to its spot on the track, then
 * calls strongWindSpeedUp on running cars and phantoms whose position lies inside. The values
 * passed on start at zero until updateSkillAttr sets them.
 */
#include "game/StrongWind.h"

#include <cmath>

#include "engine/Visible.h"
#include "game/GameScene.h"
#include "game/RunCar.h"

namespace cm {

namespace {

// Below this height on the lower corners, and above the other on the upper ones, the area turns.
constexpr double kLowTurnY = 165;
constexpr double kHighTurnY = 835;

}  // namespace

void StrongWind::updateSkillAttr(const SkillAttr& attr) {
    m_skillCD = attr.valueAt(1, m_skillCD);
    m_speedUpRatio = attr.valueAt(2, m_speedUpRatio);
    m_duration = attr.valueAt(3, m_duration);
}

Vec StrongWind::getAreaCorner(double x, double y, double visibleWidth) const {
    const TrackGeometry& g = m_runCar->m_geometry;
    const double half = visibleWidth / 2;
    // Compares whole units so that a fraction doesn't matter: at width 540 the right edge is 492,
    // and a car at 492.7 still counts as on it.
    if (std::trunc(x) == std::trunc(g.m_rightX)) {
        return {x - 50, y + 25};
    }
    if (std::trunc(x) == std::trunc(g.m_leftX)) {
        return {x - 50, y - 225};
    }
    // At width 540, a car at (100, 160) gets corner (-125, 60); at (100, 200) it gets (-50, 225).
    if (y < g.m_midHeight && x < half) {
        return y < kLowTurnY ? Vec(x - 225, y - 100) : Vec(x - 150, y + 25);
    }
    if (y < g.m_midHeight && x > half) {
        return y < kLowTurnY ? Vec(x - 225, y - 100) : Vec(x - 200, y - 200);
    }
    if (y > g.m_midHeight && x > half) {
        return y > kHighTurnY ? Vec(x + 25, y - 100) : Vec(x - 50, y - 225);
    }
    if (y > g.m_midHeight && x < half && y > kHighTurnY) {
        return {x + 25, y - 100};
    }
    return {x, y};
}

void StrongWind::update(float delta) {
    Skill::update(delta);
    if (!m_runCar->m_carSprite || !m_runCar->m_carSprite->alive()) {
        return;
    }
    const XY p = m_runCar->m_carSprite->getPosition();
    const Vec corner = getAreaCorner(p.x, p.y, visible().width);
    m_airTrackRect = Rect(corner.x, corner.y, m_rectWidth, m_rectHeight);
    for (const auto& [parkingID, car] : m_scene->m_runCars) {
        // The pause is read from the car being hit, so it also holds between several wind cars.
        if (!car->m_isDead && car->m_windSkillCD <= 0 && m_airTrackRect.isContainsPoint(car->m_position)) {
            car->strongWindSpeedUp(m_skillCD, m_duration, m_speedUpRatio);
        }
    }
    for (const auto& [key, car] : m_scene->m_phantoms) {
        if (!car->m_isDead && m_airTrackRect.isContainsPoint(car->m_position)) {
            car->strongWindSpeedUp(m_skillCD, m_duration, m_speedUpRatio);
        }
    }
}

}  // namespace cm

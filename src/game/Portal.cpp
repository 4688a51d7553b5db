/*
 * Opens a pair of portals on the track and hides the stretch between them by hanging the cars
 * under an inverted clipping node. init prepares the hidden areas of each exit, and update draws
 * for an opening and counts its duration down. open builds the nodes and moves the cars under the
 * clip. close ends the entry at once but waits for cars still in passage; after a delay
 * finishClose moves the cars back and restarts the cool-down.
 */
#include "game/Portal.h"

#include <memory>

#include "core/Log.h"
#include "core/MathExt.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "game/RunCar.h"

namespace cm {

namespace {

Rect rectAround(const Vec& at, double side) {
    return Rect(at.x - side / 2, at.y - side / 2, side, side);
}

Portal::Polygon cornersOf(const Rect& r) {
    return {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
}

// The portal of the car behind a weak handle, while the car lives.
Portal* portalOf(const std::weak_ptr<RunCar>& weak) {
    std::shared_ptr<RunCar> car = weak.lock();
    return car && !car->m_isDead ? dynamic_cast<Portal*>(car->m_skill.get()) : nullptr;
}

}  // namespace

void moveNodeUnder(Node& node, Node& parent, int zOrder) {
    if (!node.alive() || !parent.alive()) {
        return;
    }
    Ref<Node> now = node.getParent();
    // Compares the native nodes, so a node already in place is not moved; its z-order is still
    // set.
    if (!now || now->native() != parent.native()) {
        node.switchParent(parent);
    }
    node.setLocalZOrder(zOrder);
}

// ---- The exit table

Vec Portal::entryOf(const TrackGeometry& track) {
    // The lower end of the left straight.
    return Vec(track.m_leftX, track.m_midHeight - track.m_straightHeight / 2);
}

// Exits follow the track from the entry: bottom of the lower bend, lower and upper end of the
// right straight, top of the upper bend, upper end of the left straight. The regions cover the
// stretch skipped up to that exit and may overlap. Each transfer point lies a little before its
// exit, still inside the hidden area: for exit 4 it is 20 to the right. A pos outside 2 to 5 is
// taken as exit 1.
Portal::Exit Portal::exitOf(int pos, const TrackGeometry& track, double width, double height) {
    const double yB = track.m_midHeight - track.m_straightHeight / 2;
    const double yT = track.m_midHeight + track.m_straightHeight / 2;
    const double r = track.m_circleR;
    const double w = width;
    const double h = height;
    const Rect bottom(0, 0, w, yB);
    const Rect rightUpToTop(w / 2, 0, w / 2, yT);
    const Rect rightWhole(w / 2, 0, w / 2, h);
    const Rect top(0, yT, w, h - yT);
    switch (pos) {
        case 2:
            return {Vec(track.m_rightX, yB), Vec(track.m_rightX - 5, yB - 10), {bottom}};
        case 3:
            return {Vec(track.m_rightX, yT), Vec(track.m_rightX, yT - 20), {bottom, rightUpToTop}};
        case 4:
            return {Vec(w / 2, yT + r), Vec(w / 2 + 20, yT + r), {bottom, rightWhole}};
        case 5:
            return {Vec(track.m_leftX, yT), Vec(track.m_leftX + 5, yT + 10), {bottom, rightWhole, top}};
        default:
            return {Vec(w / 2, yB - r), Vec(w / 2 - 20, yB - r), {Rect(0, 0, w / 2, yB)}};
    }
}

// The effect's angle by side of the track: left, right, or, within 50 of the middle line, top or
// bottom.
double Portal::effectAngle(const Vec& at, double width, double midHeight) {
    if (at.x < width / 2 - 50) {
        return 90;
    }
    if (at.x > width / 2 + 50) {
        return -90;
    }
    return at.y > midHeight ? 0 : -180;
}

// ---- Skill

void Portal::init() {
    Skill::init();
    m_isFirstUnlock = m_info.isFirstUnlock;
    const TrackGeometry track = m_scene ? static_cast<const TrackGeometry&>(*m_scene) : TrackGeometry();
    m_leftX = track.m_leftX;
    m_rightX = track.m_rightX;
    m_midHeight = track.m_midHeight;
    m_straightHeight = track.m_straightHeight;
    m_circleR = track.m_circleR;
    m_width = visible().width;
    m_height = visible().height;
    // Prepared for every exit, because updateSkillAttr can change m_pos later.
    for (int pos = 1; pos <= kExitCount; ++pos) {
        std::vector<Polygon>& polygons = m_clippingPoints[pos];
        for (const Rect& region : exitOf(pos, track, m_width, m_height).regions) {
            polygons.push_back(cornersOf(region));
        }
    }
}

void Portal::updateSkillAttr(const SkillAttr& attr) {
    // An absent or out-of-range exit keeps the old one, so m_pos stays a usable index into
    // m_clippingPoints.
    if (attr.pos && *attr.pos >= 1 && *attr.pos <= kExitCount) {
        m_pos = *attr.pos;
    } else {
        logError("Portal: the skill row has no exit 1.." + std::to_string(kExitCount) + "; exit " +
                 std::to_string(m_pos) + " stays");
    }
    m_skillCD = attr.valueAt(1, m_skillCD);
    m_chance = attr.valueAt(2, m_chance);
    m_initDuration = attr.valueAt(3, m_initDuration);
    m_cd = m_isFirstUnlock ? kFirstUnlockCD : m_skillCD;
}

void Portal::update(float delta) {
    Skill::update(delta);
    if (m_cd <= 0 && !isOpen()) {
        draw();
    }
    if (m_duration > 0) {
        // Once the time is up, close runs on each update until it sets m_isDead, which lets it
        // wait for cars in passage.
        m_duration -= delta;
    } else if (isOpen() && !m_isDead) {
        close();
    }
}

void Portal::draw() {
    if (m_isFirstUnlock || mathx::isRandom(m_chance)) {
        open();
        m_isFirstUnlock = false;
    } else {
        m_cd = m_skillCD;
    }
}

void Portal::open() {
    if (!m_scene || !m_scene->m_carLayer) {
        return;
    }
    GameScene& scene = *m_scene;
    m_drawNode = DrawNode::create();
    m_clippingNode = ClippingNode::create(m_drawNode);
    // Inverted, the clip hides what lies inside the drawn polygons and shows the rest.
    m_clippingNode->setInverted(true);
    scene.m_carLayer->addChild(*m_clippingNode);
    scene.m_portal = this;

    const TrackGeometry& track = scene;
    const Exit exit = exitOf(m_pos, track, m_width, m_height);
    m_endPos = exit.endPos;
    m_endRect = rectAround(m_endPos, kRectSize);
    m_transferPos = exit.transferPos;
    m_endPortal = createPortalEffect(m_endPos, 180);

    const Vec entry = entryOf(track);
    m_startPortal = createPortalEffect(entry, 0);
    m_startRect = rectAround(entry, kRectSize);
    m_startTriggerRect = rectAround(entry, kRectSize);

    for (const Polygon& polygon : m_clippingPoints[m_pos]) {
        m_drawNode->drawSolidPoly(polygon);
    }
    // Phantoms already running stay on the car layer.
    changeParent(passingCars(false), *m_clippingNode, *m_clippingNode, 0);

    m_isDead = false;
    m_duration = m_initDuration;
    m_isStartPortalDead = false;
}

Ref<SkeletonNode> Portal::createPortalEffect(const Vec& at, double extraAngle) {
    auto effect = SkeletonNode::createEffect("Portal");
    effect->setPosition(at.x, at.y);
    effect->setScale(kEffectScale);
    // The extra 180 turns the exit's effect round against the entry's: exit 2, on the right, gets
    // -90 + 180 = 90.
    effect->setAngle(effectAngle(at, m_width, m_midHeight) + extraAngle);
    m_scene->m_parkingLayer->addChild(*effect);
    effect->scheduleUpdate();
    effect->playLinkAnimation("Start", "Loop");
    return effect;
}

void Portal::close() {
    GameScene& scene = *m_scene;
    // The flag keeps the end animation and its timer to a single start, though close may be called
    // many times.
    if (m_startPortal && !m_isStartPortalDead) {
        m_isStartPortalDead = true;
        m_startPortal->playAnimation("End", false);
        // The callback holds its own reference, since finishClose may clear m_startPortal first.
        scene.setTimer(kRemoveDelay, [entry = m_startPortal](SceneNode&) {
            if (entry->alive()) {
                entry->removeFromParent();
            }
        });
    }
    for (RunCar* car : passingCars(false)) {
        // One car still between the portals puts off the rest of the closing to a later update.
        // Phantoms are not waited for.
        if (car->m_hasEnterPortal) {
            return;
        }
    }
    m_isDead = true;
    if (m_endPortal) {
        m_endPortal->playAnimation("End", false);
    }
    // The weak handle covers a car that dies during the delay, and isOpen covers a portal that
    // destroy has finished already.
    scene.setTimer(kRemoveDelay, [weak = m_runCar->weak_from_this()](SceneNode&) {
        if (Portal* portal = portalOf(weak); portal && portal->isOpen()) {
            portal->finishClose();
        }
    });
}

void Portal::finishClose() {
    GameScene& scene = *m_scene;
    // The cars must leave before the clipping node is removed, or they would go with it. Phantoms
    // are included this time, so that none is left under it.
    changeParent(passingCars(true), *scene.m_carLayer, *scene.m_node, RunCar::kStreakZOrder);
    // Cleared only if it is still this portal, so that another one's entry is kept.
    if (scene.m_portal == this) {
        scene.m_portal = nullptr;
    }
    for (Ref<SkeletonNode>* effect : {&m_endPortal, &m_startPortal}) {
        if (*effect && (*effect)->alive()) {
            (*effect)->removeFromParent();
        }
        *effect = nullptr;
    }
    if (m_drawNode) {
        m_drawNode->clear();
    }
    if (m_clippingNode->alive()) {
        m_clippingNode->removeFromParent();
    }
    m_clippingNode = nullptr;
    m_drawNode = nullptr;
    m_duration = 0;
    m_cd = m_skillCD;
}

// Closes at once, with no end animation or delay, so that no car stays under the clip.
void Portal::destroy() {
    if (isOpen()) {
        finishClose();
    }
}

void Portal::changeParent(const std::vector<RunCar*>& cars, Node& carParent, Node& streakParent,
                          int streakZ) {
    for (RunCar* car : cars) {
        if (car->m_isDead) {
            continue;
        }
        if (car->m_carSprite && car->m_carSprite->alive()) {
            car->m_carSprite->removeAllChildren();
        }
        if (car->m_node) {
            // The z-order follows the car ID, so a higher ID is drawn above a lower one.
            moveNodeUnder(*car->m_node, carParent, car->m_carID + 1);
        }
        if (car->m_streakNode) {
            moveNodeUnder(*car->m_streakNode, streakParent, streakZ);
        }
    }
}

// The pointers are borrowed from the scene's maps: use the list at once and do not keep it.
std::vector<RunCar*> Portal::passingCars(bool withPhantoms) const {
    std::vector<RunCar*> cars;
    if (!m_scene) {
        return cars;
    }
    for (const auto& [id, car] : m_scene->m_runCars) {
        cars.push_back(car.get());
    }
    for (const auto& [id, car] : m_scene->m_prestigeCars) {
        cars.push_back(car.get());
    }
    if (withPhantoms) {
        for (const auto& [key, car] : m_scene->m_phantoms) {
            cars.push_back(car.get());
        }
    }
    return cars;
}

}  // namespace cm

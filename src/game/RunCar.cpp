// A car lapping the track (RunCar.h).
//
// Sections: making (the gold row, create, init); frame (update, the start acceleration, uniform
// movement along straights and corners); speed (the boosts, the skills' wind and fire pay); laps;
// touch (the touch boost); effects (trail, lap and boost effects, destroy); portal passage.

#include "game/RunCar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/MathExt.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/SkeletonNode.h"
#include "game/GameScene.h"
#include "game/Portal.h"
#include "player/Metadata/ArgsMeta.h"
#include "player/Metadata/CarListMeta.h"
#include "player/Metadata/Metadata.h"
#include "player/Metadata/PrestigeCarLevelMeta.h"
#include "player/Metadata/StreakMeta.h"
#include "player/Player.h"

namespace cm {

namespace {

constexpr double kDegPerRad = 180 / std::numbers::pi;

LegionData& legion() {
    return *Player::instance().m_legion;
}

}  // namespace

// The three parts are laid side by side from -w/2 to w/2, the icon taking its scaled width plus 8
// as a gap. With widths 10, 38 and 40, w is 88 and the centres fall at -41 (moved 2 further left),
// -15 and 24. Cascading opacity lets the fade that showRewardGold runs on the row reach its
// children.
Ref<Node> createGoldRow(const std::string& amountText) {
    auto rowNode = Node::create();
    rowNode->setCascadeOpacityEnabled(true);
    auto plus = Label::createNormalTTF(Value("+"), 24);
    plus->setColor(0, 0, 0);
    auto icon = Sprite::create("GameScene/gold.png");
    icon->setScale(0.3);
    auto amount = Label::createNormalTTF(Value(amountText), 24);
    amount->setColor(0, 0, 0);
    const double w1 = plus->getContentSize().width;
    const double w2 = icon->getContentSize().width * 0.3 + 8;
    const double w3 = amount->getContentSize().width;
    const double w = w1 + w2 + w3;
    plus->setPosition(-w / 2 + w1 / 2 - 2, 0);
    icon->setPosition(-w / 2 + w1 + w2 / 2, 0);
    amount->setPosition(w / 2 - w3 / 2, 0);
    rowNode->addChild(*plus);
    rowNode->addChild(*icon);
    rowNode->addChild(*amount);
    return rowNode;
}

// init runs after make_shared, not in a constructor, because it takes weak_from_this for the touch
// callbacks, which stays empty until a shared_ptr owns the car.
std::shared_ptr<RunCar> RunCar::create(GameScene& scene, const RunCarInfo& info) {
    auto car = std::make_shared<RunCar>();
    car->init(scene, info);
    return car;
}

void RunCar::init(GameScene& scene, const RunCarInfo& info) {
    m_scene = &scene;
    // A copy of the scene's track geometry; a later change in the scene does not reach a car
    // already running.
    m_geometry = static_cast<const TrackGeometry&>(scene);
    const CarListMeta::Row* row = CarListMeta::get().find(info.carID);

    // This node is never moved along the lap: the sprite moves inside it, so sprite positions,
    // m_position and the gold floats share one coordinate space.
    m_node = Node::create();
    carParent().addChild(*m_node, info.carID + 1);

    const double x = info.x.value_or(m_geometry.m_rightX);
    const double y = info.y.value_or(m_geometry.m_midHeight);
    m_carSprite = Sprite::create("GameScene/Car/" + (row ? row->runImage : std::string()) + ".png");
    m_carSprite->setScale(row && row->runCarScale > 0 ? row->runCarScale : kDefaultRunCarScale);
    m_carSprite->setPosition(x, y);
    m_node->addChild(*m_carSprite);
    m_position = Vec(x, y);
    // A car on the left straight faces down.
    m_carSprite->setAngle(std::trunc(x) == std::trunc(m_geometry.m_leftX) ? -180 : 0);

    m_isDead = false;
    m_timer = Timer::create();
    m_carID = info.carID;
    m_parkingID = info.parkingID.value_or(0);
    // The type in the record wins, then a non-zero type of the row, then ordinary. It has to be
    // set before updateSpeed, which chooses the boosts by it.
    m_type = info.type ? *info.type : (row && row->type != 0 ? row->type : kOrdinary);
    m_initTouchBuffDuration = ArgsMeta::get().touchSpeedDuration;
    m_speedMultiply = 1;
    updateSpeed();

    m_isSpeedUping = true;
    m_isFinished = false;
    if (Ref<Node> sign = scene.finishSign()) {
        m_finishRect = sign->getBoundingBox();
    }

    // A phantom moves uniformly from its first step, wherever on the lap it is put, and gets no
    // skill of its own.
    if (info.isPhantom) {
        m_isSpeedUping = false;
        m_isPhantom = true;
        m_lapCount = info.lapCount;
        m_key = info.key;
        m_parentID = info.parentID;
        m_carSprite->setOpacity(200);
        m_carSprite->setHueAsNormalShader("car", {127, 0, 127});
    } else {
        initSkill(info.isFirstUnlock);
    }
    // The row's type decides here, not m_type, so a car of a prestige row whose record overrides
    // the type still starts with a trail.
    if (row && row->type == kPrestige) {
        setMotionStreak();
    }
    initTouchEvent();
}

// ---- Frame

void RunCar::update(float delta) {
    if (m_isDead) {
        return;
    }
    // A boosted frame is cut into as many steps as the whole part of the multiplier, so the portal
    // and finish rects are tested more often and are harder to jump over. At multiplier 2 a delta
    // of 0.016 becomes two steps of 0.008; at 1.5 it stays one step.
    const int k = std::max(1, static_cast<int>(m_speedMultiply));
    for (int i = 0; i < k && !m_isDead; ++i) {
        step(delta / static_cast<float>(k));
    }
    // The frame that uses up the duration only lowers it. The next one finds it at or below 0 with
    // the flag still set and calls updateSpeed, which clears the flag, so the speed is recomputed
    // once per ended boost. The wind boost below ends the same way.
    if (m_touchBuffDuration > 0) {
        m_touchBuffDuration -= delta;
    } else if (m_hasTouchBuff) {
        updateSpeed();
    }
    if (m_windSkillCD > 0) {
        m_windSkillCD -= delta;
    }
    if (m_windBuffDuration > 0) {
        m_windBuffDuration -= delta;
    } else if (m_hasWindBuff) {
        updateSpeed();
    }
    if (m_fireSkillCD > 0) {
        m_fireSkillCD -= delta;
    }
    if (m_skill) {
        m_skill->update(delta);
    }
    if (m_isDead) {
        return;
    }
    m_timer->update(delta);
    if (m_isDead) {
        return;
    }
    // The trail is not a child of the sprite, so it has to be brought to the car's place every
    // frame, after all steps are done.
    if (m_streakNode && m_streakNode->alive() && spriteAlive()) {
        const XY p = m_carSprite->getPosition();
        m_streakNode->setPosition(p.x, p.y);
        m_streakNode->update(delta);
    }
}

void RunCar::step(float delta) {
    if (m_isDead || !spriteAlive()) {
        return;
    }
    // The portal is tested before the move, against the m_position of the last uniform move. A
    // transfer places only the sprite; the uniform move after it starts from the sprite and brings
    // m_position in line.
    passPortal();
    if (m_isDead || !spriteAlive()) {
        return;
    }
    if (m_isSpeedUping) {
        accelerateMove(delta);
    } else {
        uniformMove(delta);
    }
}

// Runs the car up the right straight until it leaves the scene's start rect; the step that finds
// it outside only switches to uniform movement. The acceleration is fixed on the first call so
// that full speed takes one second: at speed 200 it is 200, and after 0.5 s the car has velocity
// 100 and has covered about 25.
void RunCar::accelerateMove(float delta) {
    const XY p = m_carSprite->getPosition();
    if (!m_scene->m_startRect.isContainsXY(p.x, p.y)) {
        m_isSpeedUping = false;
        return;
    }
    if (!m_a) {
        m_a = m_speed / 1.0;
        m_v = 0;
    }
    // Caps the velocity before it is used, which also brings it down when m_speed has dropped
    // since the last step.
    m_v = std::min(m_v, m_speed);
    const double dt = delta;
    const double distance = m_v * dt + 0.5 * *m_a * dt * dt;
    m_v += *m_a * dt;
    m_carSprite->setPosition(m_geometry.m_rightX, p.y + distance);
}

// Finds the part of the lap from the sprite's position alone: outside the corner centres' x the
// car is on a side straight or a corner, between them on the upper or lower straight. Straights
// add the distance to one coordinate; corners set a centre to turn around. No progress along the
// lap is stored, so a car can be put anywhere on the track and goes on from there.
void RunCar::uniformMove(float delta) {
    const TrackGeometry& g = m_geometry;
    const XY p = m_carSprite->getPosition();
    const double d = m_speed * delta;
    std::optional<XY> centre;
    XY next = p;
    if (p.x < g.m_leftCx) {
        if (p.y < g.m_bottomCy) {
            centre = XY{g.m_leftCx, g.m_bottomCy};
        } else if (p.y < g.m_topCy) {
            next = {g.m_leftX, p.y - d};
        } else {
            centre = XY{g.m_leftCx, g.m_topCy};
        }
    } else if (p.x < g.m_rightCx) {
        next = p.y > g.m_midHeight ? XY{p.x - d, p.y} : XY{p.x + d, p.y};
    } else if (p.y < g.m_bottomCy) {
        centre = XY{g.m_rightCx, g.m_bottomCy};
    } else if (p.y < g.m_topCy) {
        next = {g.m_rightX, p.y + d};
    } else {
        centre = XY{g.m_rightCx, g.m_topCy};
    }
    // Turns the offset from the corner's centre by the angle of this step, which keeps the radius.
    // An offset of (100, 0) turned by 0.1 rad becomes about (99.5, 10), a counter-clockwise move.
    if (centre) {
        const double a = m_angularVelocity * delta;
        const double rx = p.x - centre->x;
        const double ry = p.y - centre->y;
        next = {centre->x + rx * std::cos(a) - ry * std::sin(a),
                centre->y + rx * std::sin(a) + ry * std::cos(a)};
        // The image faces up at angle 0, hence the 90 taken off: moving up gives 90 - 90 = 0,
        // moving left 180 - 90 = 90. Straights leave the angle as the last corner step set it.
        m_carSprite->setAngle(std::atan2(next.y - p.y, next.x - p.x) * kDegPerRad - 90);
    }
    m_carSprite->setPosition(next.x, next.y);
    m_position = Vec(next.x, next.y);

    // m_isFinished remembers that the car is inside the box, so a lap is paid on the step that
    // enters it and not again until the car has left.
    const bool inside = m_finishRect.isContainsPoint(m_position);
    if (inside && !m_isFinished) {
        m_isFinished = true;
        finishALap();
        if (m_isDead) {
            return;
        }
    } else if (!inside && m_isFinished) {
        m_isFinished = false;
    }
    // Ordinary cars are saved by their parking slot, prestige cars by their car id; other types
    // save nothing.
    if (m_type == kOrdinary) {
        legion().updateRunCarPos(m_parkingID, next.x, next.y);
    } else if (m_type == kPrestige) {
        legion().updatePrestigeCarPos(m_carID, next.x, next.y);
    }
}

// ---- Speed

void RunCar::updateSpeed() {
    if (m_isDead) {
        return;
    }
    const CarListMeta::Row* row = CarListMeta::get().find(m_carID);
    m_speed = row && row->lapTime > 0 ? m_geometry.lapLength() / row->lapTime : 0;
    m_angularVelocity = m_speed / m_geometry.m_circleR;
    m_hasSpeedBuff = false;
    m_hasTouchBuff = false;
    m_hasWindBuff = false;
    removeStreak();

    const SpeedBuffData& speedBuff = legion().speedBuff;
    double multiply = 1;
    bool boosted = true;
    // One boost applies at a time, in this order: speed buff, wind, touch. The first two are for
    // ordinary cars only. A prestige car without a boost takes multiplier 1 but still counts as
    // boosted, which gives it its trail.
    if (m_type == kOrdinary && speedBuff.duration > 0) {
        multiply = speedBuff.multiply;
        m_hasSpeedBuff = true;
    } else if (m_type == kOrdinary && m_windBuffDuration > 0) {
        multiply = 1 + m_windSpeedUpRatio;
        m_hasWindBuff = true;
    } else if (m_touchBuffDuration > 0) {
        multiply = 2;
        m_hasTouchBuff = true;
    } else if (m_type == kPrestige) {
        multiply = 1;
    } else {
        boosted = false;
    }
    if (boosted) {
        // Has to follow the choice above, because the trail's length is read from the flags set
        // there.
        setMotionStreak();
        m_speed *= multiply;
        m_angularVelocity *= multiply;
    }
    m_speedMultiply = multiply;
}

// Changes the image and the id; scale and type stay as they were at creation. updateSpeed then
// takes the lap time and the trail from the new row.
void RunCar::updateCarSprite(const RunCarInfo& info) {
    if (m_isDead || !spriteAlive()) {
        return;
    }
    if (const CarListMeta::Row* row = CarListMeta::get().find(info.carID)) {
        m_carSprite->setImage("GameScene/Car/" + row->runImage + ".png");
    }
    m_carID = info.carID;
    updateSpeed();
}

void RunCar::strongWindSpeedUp(double skillCD, double duration, double ratio) {
    if (m_isDead) {
        return;
    }
    // Set before updateSpeed, which picks the wind boost by the remaining duration. A ratio of 0.5
    // gives multiplier 1.5, unless a speed buff is running or the car is not ordinary.
    m_windSkillCD = skillCD;
    m_windBuffDuration = duration;
    m_windSpeedUpRatio = ratio;
    updateSpeed();
}

void RunCar::rewardGoldByFireTrack(double skillCD, double rewardRatio) {
    if (m_isDead) {
        return;
    }
    m_fireSkillCD = skillCD;
    // A share of the plain lap gold: the scene's reward ratio and the gold buff, which
    // getFinishRewardGold applies, are left out.
    const BigInt gold = legion().getFinishLapGold(m_carID) * rewardRatio;
    legion().addGold(gold, "FireTrackReward");
    showRewardGold(gold, 0.1, 0.3, 0);
}

// ---- Laps

void RunCar::finishALap() {
    const BigInt gold = getFinishRewardGold();
    legion().addGold(gold, "finishLap");
    showFinishEffect();
    showRewardGold(gold);
    if (m_isPhantom) {
        m_lapCount = std::max(0, m_lapCount - 1);
    }
    LegionData& record = legion();
    if (!record.guide["showFinishTips"]) {
        if (const std::string* text = Metadata::instance().text("guide_rewardGoldTips")) {
            m_scene->showTips(*text, kFinishTipsHold);
        }
        // The timer belongs to the scene and captures nothing of the car, so the guide is marked
        // even if this car is gone by then. A lap finished within that second shows the tip again.
        m_scene->setTimer(kFinishTipsDelay, [](SceneNode&) { legion().setGuide("showFinishTips"); });
    }
}

// A phantom earns its parent's lap gold times a ratio from the parent's skill level; if the
// parent's row, skill, saved car or level row is missing, the ratio stays 1. With lap gold 100,
// ratio 0.5, a scene ratio of 0.2 and a gold buff the pay is 100 * 0.5 * 1.2 * 2 = 120.
BigInt RunCar::getFinishRewardGold() const {
    LegionData& record = legion();
    BigInt gold;
    if (m_isPhantom) {
        double ratio = 1;
        const CarListMeta::Row* parent = CarListMeta::get().find(m_parentID);
        auto prestige = record.prestigeCars.find(m_parentID);
        if (parent && parent->skillID && prestige != record.prestigeCars.end()) {
            if (const SkillAttr* attr =
                    PrestigeCarLevelMeta::get().find(*parent->skillID, prestige->second.skillLevel)) {
                ratio = attr->valueAt(5, 1);
            }
        }
        gold = record.getFinishLapGold(m_parentID) * ratio;
    } else {
        gold = record.getFinishLapGold(m_carID);
    }
    gold = gold * (1 + m_scene->m_goldRewardRatio.value_or(0));
    if (record.goldBuff.duration > 0) {
        gold = gold * 2;
    }
    return gold;
}

// ---- Touch

void RunCar::initSkill(bool isFirstUnlock) {
    const CarListMeta::Row* row = CarListMeta::get().find(m_carID);
    if (row && row->skillID && !row->skillID->empty()) {
        // May be null when the making fails, so update and destroy test m_skill before using it.
        m_skill = createSkill(*row->skillID, *this, SkillInfo{isFirstUnlock});
    }
}

void RunCar::initTouchEvent() {
    auto touch = TouchRecord::create();
    touch->isScale = false;
    touch->isAlpha = false;
    touch->isDynamic = true;
    // The callbacks hold the car weakly; a strong reference would let the car's own sprite keep it
    // alive.
    std::weak_ptr<RunCar> weak = weak_from_this();
    touch->getRect = [weak](TouchRecord&) {
        Ref<RunCar> car = weak.lock();
        if (!car || !car->spriteAlive()) {
            return Rect();
        }
        const Rect box = car->m_carSprite->getBoundingBox();
        return Rect(box.x, box.y, kTouchHitSize, kTouchHitSize);
    };
    touch->onBegan = [weak](TouchRecord&, const Vec&) {
        Ref<RunCar> car = weak.lock();
        if (!car || car->m_isDead) {
            return false;
        }
        car->m_scene->updateHandleState(true);
        // A stronger boost is running, so the touch is refused. A touch during a touch boost is
        // accepted and starts its duration again.
        if (car->m_hasSpeedBuff || car->m_hasWindBuff) {
            return false;
        }
        car->m_touchBuffDuration = car->m_initTouchBuffDuration;
        car->showTouchSpeedUpEffect();
        car->updateSpeed();
        return true;
    };
    auto ended = [weak](TouchRecord&, const Vec&) {
        if (Ref<RunCar> car = weak.lock(); car && !car->m_isDead) {
            car->m_scene->updateHandleState(false);
        }
    };
    touch->onEnded = ended;
    touch->onCanceled = ended;
    setTouch(*m_carSprite, touch);
}

// ---- Effects

void RunCar::showTouchSpeedUpEffect() {
    auto effect = SkeletonNode::createPlayOnceEffect("SkillCharge");
    effect->setName("SkillCharge");
    effect->setScale(0.3);
    m_carSprite->addChildToCenter(*effect);
}

void RunCar::showFinishEffect() {
    Ref<Node> sign = m_scene->finishSign();
    if (!sign) {
        return;
    }
    const XY at = sign->getPosition();
    for (int i = 0; i < 10; ++i) {
        auto gold = Sprite::create("GameScene/gold.png");
        gold->setPosition(at.x, at.y);
        gold->setScale(0.2);
        m_scene->m_carLayer->addChild(*gold);
        // Dividing degrees by kDegPerRad gives radians. The two scalings last 0.1 + 0.4 s, as long
        // as the move, so each coin has shrunk to nothing when it is removed.
        const double angle = mathx::randomInt(1, 360) / kDegPerRad;
        const double distance = mathx::randomInt(30, 100);
        runAction(
            *gold,
            Sequence(Spawn(MoveBy(0.5, distance * std::cos(angle), distance * std::sin(angle), "SineOut"),
                           Sequence(ScaleTo(0.1, 0.6), ScaleTo(0.4, 0))),
                     RemoveAction()));
    }
}

void RunCar::showRewardGold(const BigInt& gold, double delayTime, double stopTime,
                            std::optional<double> offsetY) {
    if (m_isDead || !m_node || !m_node->alive()) {
        return;
    }
    // A given offset counts even when it is 0, which keeps the row in place; otherwise it rises by
    // 50 plus a random 1 to 30. The row hangs on the unmoved car node, so it stays where the gold
    // was earned while the car drives on.
    const double rise = offsetY ? *offsetY : 50 + mathx::randomInt(1, 30);
    Ref<Node> rowNode = createGoldRow(gold.toString());
    rowNode->setPosition(m_position.x, m_position.y);
    rowNode->setScale(0);
    m_node->addChild(*rowNode, 10);
    runAction(*rowNode,
              Sequence(Spawn(ScaleTo(delayTime, 1, "SineOut"), MoveBy(delayTime, 0, rise, "SineOut")),
                       DelayTime(stopTime), FadeOut(0.2), RemoveAction()));
}

void RunCar::setMotionStreak() {
    const CarListMeta::Row* row = CarListMeta::get().find(m_carID);
    if (!row || row->streakID == 0 || !spriteAlive()) {
        return;
    }
    const StreakMeta::Row* style = StreakMeta::get().find(row->streakID);
    if (!style) {
        return;
    }
    // Each unit of the multiplier takes 0.05 off the fade, so a touch boost turns a fade of 0.5
    // into 0.4. The wind boost leaves it unchanged.
    double shorten = 0;
    if (m_hasSpeedBuff) {
        shorten = legion().speedBuff.multiply;
    } else if (m_hasTouchBuff) {
        shorten = 2;
    }
    StreakDescription description{style->fade - 0.05 * shorten, style->minSeg, style->stroke, style->color,
                                  style->texture};
    removeStreak();
    m_streakNode = MotionStreak::create(description);
    addStreak();
}

void RunCar::removeStreak() {
    if (m_streakNode) {
        if (m_streakNode->alive()) {
            m_streakNode->removeFromParent();
        }
        m_streakNode = nullptr;
    }
}

// ---- Portal passage

Node& RunCar::carParent() const {
    if (m_scene->m_portal && m_scene->m_portal->isOpen()) {
        return *m_scene->m_portal->m_clippingNode;
    }
    return *m_scene->m_carLayer;
}

// Under the clipping layer the trail takes z 0, below the cars, which hang there at their car id +
// 1.
void RunCar::addStreak() {
    const XY p = m_carSprite->getPosition();
    m_streakNode->setPosition(p.x, p.y);
    if (m_scene->m_portal && m_scene->m_portal->isOpen()) {
        m_scene->m_portal->m_clippingNode->addChild(*m_streakNode, 0);
    } else {
        m_scene->m_node->addChild(*m_streakNode, kStreakZOrder);
    }
}

// m_hasEnterPortal marks a passage: set in the entry's rect, it allows the transfer at the trigger
// rect on a later step. The transfer does not ask whether the entry is closing, so a car already
// inside still gets through, while no new one can enter.
void RunCar::passPortal() {
    const Portal* portal = m_scene->m_portal;
    if (!portal || !portal->isOpen()) {
        return;
    }
    if (!portal->m_isStartPortalDead && portal->m_startRect.isContainsPoint(m_position) &&
        !m_hasEnterPortal) {
        m_hasEnterPortal = true;
    } else if (m_hasEnterPortal && portal->m_startTriggerRect.isContainsPoint(m_position)) {
        transfer();
    } else if (portal->m_isStartPortalDead && !m_hasEnterPortal) {
        // Outside every passage once the entry closes: back in sight on the car layer.
        if (m_type != 0) {
            m_carSprite->removeAllChildren();
        }
        moveNodeUnder(*m_node, *m_scene->m_carLayer, m_carID + 1);
    }
    if (portal->m_endRect.isContainsPoint(m_position)) {
        // The flag outlives the arrival by the delay, so the car still counts as inside a passage
        // while it drives out of the exit. The car owns this timer, hence the weak capture.
        m_timer->setTimer(kLeavePortalDelay, [weak = weak_from_this()] {
            if (Ref<RunCar> car = weak.lock(); car && !car->m_isDead) {
                car->m_hasEnterPortal = false;
            }
        });
    }
}

void RunCar::transfer() {
    const Portal* portal = m_scene->m_portal;
    if (m_isDead || !spriteAlive() || !portal || !portal->isOpen()) {
        return;
    }
    const Vec at = portal->m_transferPos;
    const Vec to = portal->m_endPos;
    m_carSprite->setPosition(at.x, at.y);
    const double toward = std::atan2(to.y - at.y, to.x - at.x) * kDegPerRad;
    const bool onLeftStraight = std::trunc(to.x) == std::trunc(m_geometry.m_leftX);
    m_carSprite->setAngle(toward + (onLeftStraight ? 90 : -90));
    if (m_streakNode && m_streakNode->alive()) {
        // Without the reset the trail would be drawn as a band across the track from the entry to
        // the exit. Moving it under the clipping layer covers a trail made before the portal
        // opened.
        m_streakNode->reset();
        m_streakNode->setPosition(at.x, at.y);
        moveNodeUnder(*m_streakNode, *portal->m_clippingNode, 0);
    }
}

void RunCar::destroy() {
    if (m_isDead) {
        return;
    }
    // Set first, so a second call returns at once, even one made while the skill is being
    // destroyed. The skill ends while the car's node still hangs in the scene.
    m_isDead = true;
    if (m_skill) {
        m_skill->destroy();
    }
    // The host keeps a touch listener past its node's removal.
    if (spriteAlive()) {
        if (Ref<TouchRecord> touch = getTouch(*m_carSprite)) {
            removeEventListener(*m_carSprite, *touch);
        }
    }
    removeStreak();
    if (m_node && m_node->alive()) {
        m_node->removeFromParent();
    }
}

}  // namespace cm

/*
 * Builds a parked car's nodes and turns touches on its sprite into scene calls. A press raises the
 * ghost, the merge marks and the bin, a move drags the ghost and the landing shadow, and a release
 * goes to onTap or onDrop. The running look is copied from the player's legion record by
 * updateCarState, so the record has to be up to date before the look is refreshed. Sending,
 * merging, swapping, moving and selling belong to GameScene, which may destroy this car during the
 * call; m_isDead then keeps later steps off the removed nodes.
 */
#include "game/StopCar.h"

#include <cmath>

#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "player/Metadata/CarListMeta.h"
#include "player/Player.h"
#include "services/AdsHelper.h"

namespace cm {

namespace {

constexpr const char* kRecallImage = "GameScene/parking_recall.png";
constexpr const char* kMergeTipImage = "GameScene/parking_mergeTip.png";
constexpr const char* kShadowImage = "GameScene/parking_shadow.png";
// The ghost stands above every parked car.
constexpr int kGhostZOrder = 99;
// Marks and shadows sit this far below the slot's anchor.
constexpr double kMarkDrop = 13;

// Looks the record up again on each call, so no reference to it is kept between touches. m_legion
// must already be set.
LegionData& legion() {
    return *Player::instance().m_legion;
}

// Takes just the corner of the bounding box and replaces width and height by `size`. A box at
// (120, 300) with size 100 covers x 120 to 220 and y 300 to 400, whatever the picture's own size.
Rect hitSquare(const Node& node, double size) {
    const Rect box = node.getBoundingBox();
    return Rect(box.x, box.y, size, size);
}

bool isGuideStep(const GameScene& scene, int a, int b) {
    return scene.m_showingGuideId == a || scene.m_showingGuideId == b;
}

}  // namespace

// An id without a row gives the path "GameScene/Car/.png" instead of an error here.
std::string stopCarImage(int carID) {
    const CarListMeta::Row* row = CarListMeta::get().find(carID);
    return "GameScene/Car/" + (row ? row->stopImage : std::string()) + ".png";
}

// A missing row, or a scale of zero or less, falls back to 1, so the car neither vanishes nor
// flips.
double stopCarScale(int carID) {
    const CarListMeta::Row* row = CarListMeta::get().find(carID);
    return row && row->stopCarScale > 0 ? row->stopCarScale : 1;
}

// Done in two steps because init takes weak_from_this for the touch closures, and that is empty
// until a shared_ptr owns the object.
std::shared_ptr<StopCar> StopCar::create(GameScene& scene, const StopCarInfo& info) {
    auto car = std::make_shared<StopCar>();
    car->init(scene, info);
    return car;
}

void StopCar::init(GameScene& scene, const StopCarInfo& info) {
    m_scene = &scene;
    m_carID = info.carID;
    m_parkingID = info.parkingID;
    m_node = Node::create();
    // The slot number doubles as the z-order, so a car on a higher slot is drawn over one on a
    // lower slot.
    scene.m_carLayer->addChild(*m_node, info.parkingID);
    // The holders for marks and landing shadow hang on the parking layer, not on m_node, so they
    // don't move with the car and destroy has to remove them separately.
    m_mergeTipNode = Node::create();
    scene.m_parkingLayer->addChild(*m_mergeTipNode, 2);
    m_bottomShadowNode = Node::create();
    scene.m_parkingLayer->addChild(*m_bottomShadowNode, 2);
    m_carScale = stopCarScale(info.carID);
    const std::string image = stopCarImage(info.carID);
    m_carSprite = Sprite::create(image);
    m_carSprite->setScale(m_carScale);
    m_node->addChild(*m_carSprite);
    m_carShadow = Sprite::create(image);
    m_carShadow->setScale(m_carScale);
    m_carShadow->setVisible(false);
    scene.m_carLayer->addChild(*m_carShadow, kGhostZOrder);
    m_maxCarID = kMaxCarID;
    m_isDead = false;
    // Needs m_node and the sprite made above: a running car is dimmed and given its recall icon
    // right here.
    updateCarState();
    initTouchEvent();
    if (Ref<ParkingSlot> slot = scene.parkingSlot(info.parkingID)) {
        const XY at = slot->getPosition();
        updateUI(at.x, at.y);
    }
}

// ---- Look

void StopCar::updateCarState() {
    // A slot without a record leaves m_isRunning and the current look as they are.
    auto stop = legion().stopCars.find(m_parkingID);
    if (stop == legion().stopCars.end()) {
        return;
    }
    m_isRunning = stop->second.isRunning;
    m_isRunning ? showRunState() : showStopState();
}

void StopCar::showRunState() {
    if (m_isDead) {
        return;
    }
    m_carSprite->setOpacity(100);
    // Made on first need and then kept; showStopState just hides it, so later recalls reuse the
    // same sprite.
    if (!m_recallIcon) {
        showRecallIcon();
    }
    m_recallIcon->setVisible(true);
}

void StopCar::showStopState() {
    if (m_isDead) {
        return;
    }
    m_carSprite->setOpacity(255);
    if (m_recallIcon) {
        m_recallIcon->setVisible(false);
    }
}

void StopCar::showRecallIcon() {
    m_recallIcon = Sprite::create(kRecallImage);
    m_recallIcon->setOpacity(150);
    m_node->addChild(*m_recallIcon, 1);
    updateRecallIconPos();
}

void StopCar::updateRecallIconPos() {
    if (!m_recallIcon) {
        return;
    }
    m_recallIcon->setScale(0.5);
    if (m_scene->m_hasThreeRolParking) {
        m_recallIcon->setPosition(30, -20);
    } else {
        m_recallIcon->setPosition(40, -25);
    }
}

// Stores the same point in m_position as in the node, because showRecallEffect flies to
// m_position.
void StopCar::updateUI(double x, double y) {
    if (m_isDead) {
        return;
    }
    updatePosition(x, y);
    m_node->setPosition(x, y);
    m_carSprite->setScale(m_carScale);
    m_carShadow->setScale(m_carScale);
    updateRecallIconPos();
}

// Changes the pictures on the existing sprites, so the touch record and child nodes stay attached.
void StopCar::updateCarSprite(const StopCarInfo& info) {
    if (m_isDead) {
        return;
    }
    m_carID = info.carID;
    const std::string image = stopCarImage(info.carID);
    m_carSprite->setImage(image);
    m_carShadow->setImage(image);
}

// Returns to m_carScale, not to the scale found at the start, so a pop begun during another
// scaling still aims for the slot size. A scale of 0.8 goes to 0.9 and back in 0.4 s.
void StopCar::showMergeScaleEffect() {
    runAction(*m_carSprite,
              Sequence(ScaleTo(0.2, m_carScale + 0.1, "SineOut"), ScaleTo(0.2, m_carScale, "SineOut")));
}

// Adds one pulsing mark for each matching car, all under m_mergeTipNode so that removeMergeTips
// clears them together. A second call without that removal would stack another set on top.
void StopCar::showMergeTip() {
    Ref<ParkingSlot> own = m_scene->parkingSlot(m_parkingID);
    const double s = own ? own->getScale() : 1;
    for (const auto& [parkingID, other] : m_scene->m_stopCars) {
        Ref<ParkingSlot> slot = m_scene->parkingSlot(parkingID);
        if (!slot || slot->m_isSelected || slot->m_isPlusSign) {
            continue;
        }
        // Past the first test the two ids are equal, so checking the other car against kMaxCarID
        // covers this one too: a dragged car 30 gets no marks.
        if (other->m_carID != m_carID || parkingID == m_parkingID || other->m_carID >= kMaxCarID) {
            continue;
        }
        const XY at = slot->getPosition();
        auto tip = Sprite::create(kMergeTipImage);
        tip->setColor(255, 0, 255);
        tip->setPosition(at.x, at.y - kMarkDrop);
        tip->setScale(s);
        m_mergeTipNode->addChild(*tip);
        // The pulse has no end of its own. With s = 1 it stretches to 1.05 by 1.1 in 0.3 s and
        // settles back in 0.5 s.
        runAction(*tip, RepeatForever(Sequence(ScaleXYTo(0.3, s + 0.05, s + 0.1, "QuarticOut"),
                                               ScaleTo(0.5, s, "QuarticOut"))));
    }
}

void StopCar::removeMergeTips() {
    m_mergeTipNode->removeAllChildren();
}

void StopCar::showBottomShadow(const Vec& touchLocation) {
    if (!legion().guide["newbieGuide"]) {
        return;
    }
    const std::optional<int> over = isInParkingRect(touchLocation);
    // Own slot and slots with a parked car's record get no shadow, and one left from the previous
    // move is hidden.
    if (!over || *over == m_parkingID || legion().stopCars.count(*over) != 0) {
        hideBottomShadow();
        return;
    }
    if (!m_bottomShadow) {
        m_bottomShadow = Sprite::create(kShadowImage);
        m_bottomShadowNode->addChild(*m_bottomShadow);
    }
    Ref<ParkingSlot> own = m_scene->parkingSlot(m_parkingID);
    // The slot exists, since isInParkingRect gives an id only after finding its slot.
    const XY at = m_scene->parkingSlot(*over)->getPosition();
    m_bottomShadow->setPosition(at.x, at.y - kMarkDrop);
    m_bottomShadow->setScale(own ? own->getScale() : 1);
    m_bottomShadow->setVisible(true);
}

void StopCar::hideBottomShadow() {
    if (m_bottomShadow) {
        m_bottomShadow->setVisible(false);
    }
}

// Undoes the dimming from the press, but leaves a car that was just sent out at its running
// opacity.
void StopCar::hideCarShadow() {
    m_carShadow->setVisible(false);
    if (!m_isRunning) {
        m_carSprite->setOpacity(255);
    }
}

// Walks ids from 1 to the first missing slot, so slot ids must have no gaps: with slots 1, 2 and
// 4, slot 4 is not reached. Where squares overlap, the lowest id wins.
std::optional<int> StopCar::isInParkingRect(const Vec& touchLocation) const {
    for (int id = 1;; ++id) {
        Ref<ParkingSlot> slot = m_scene->parkingSlot(id);
        if (!slot) {
            return std::nullopt;
        }
        if (hitSquare(*slot, kHitSize).isContainsPoint(touchLocation)) {
            return id;
        }
    }
}

void StopCar::showRecallEffect() {
    if (m_isDead) {
        return;
    }
    // The flight starts at the run car's sprite, so this has to happen before the scene removes
    // that car.
    auto run = m_scene->m_runCars.find(m_parkingID);
    if (run == m_scene->m_runCars.end() || !run->second->m_carSprite) {
        return;
    }
    const XY from = run->second->m_carSprite->getPosition();
    auto flying = Sprite::create(stopCarImage(m_carID));
    flying->setScale(m_carScale);
    flying->setPosition(from.x, from.y);
    m_scene->m_parkingLayer->addChild(*flying);
    // Time is distance over kRecallSpeed: 750 units take 0.5 s, so longer flights last longer.
    const double distance = std::hypot(m_position.x - from.x, m_position.y - from.y);
    // The parked look changes on landing, when the callback rereads the record. The weak pointer
    // covers a car destroyed during the flight.
    std::weak_ptr<StopCar> weak = weak_from_this();
    runAction(*flying, Sequence(MoveTo(distance / kRecallSpeed, m_position.x, m_position.y, "SineIn"),
                                CallFunc([weak] {
                                    if (auto car = weak.lock(); car && car->alive()) {
                                        car->updateCarState();
                                    }
                                }),
                                RemoveAction()));
}

void StopCar::destroy() {
    if (m_isDead) {
        return;
    }
    // Set before the removals, so a second call returns at once and pending callbacks see alive()
    // as false.
    m_isDead = true;
    // The touch listener outlives a removed node in the host's registry: it is let go here.
    if (m_touch && m_carSprite && m_carSprite->alive()) {
        removeEventListener(*m_carSprite, *m_touch);
    }
    // These four hang directly on scene layers. The sprite and recall icon go with m_node, the
    // marks and landing shadow with their holders.
    for (const Ref<Node>& node :
         {Ref<Node>(m_node), m_mergeTipNode, m_bottomShadowNode, Ref<Node>(m_carShadow)}) {
        if (node && node->alive()) {
            node->removeFromParent();
        }
    }
}

// ---- Touch

void StopCar::initTouchEvent() {
    auto touch = TouchRecord::create();
    touch->isScale = false;
    touch->isAlpha = false;
    touch->isDynamic = true;
    // A shared pointer in the closures would tie the car to its own touch record through m_touch
    // and keep it from being freed.
    std::weak_ptr<StopCar> weak = weak_from_this();
    touch->getRect = [weak](TouchRecord&) {
        auto car = weak.lock();
        return car && car->alive() ? hitSquare(*car->m_carSprite, kHitSize) : Rect();
    };
    touch->onBegan = [weak](TouchRecord&, const Vec& location) {
        auto car = weak.lock();
        if (!car || !car->alive()) {
            return false;
        }
        GameScene& scene = *car->m_scene;
        // Busy even when refused: the hints wait for a later touch's end.
        scene.updateHandleState(true, true);
        // Slot 2 can't be dragged during these two guide steps.
        if (car->m_parkingID == 2 && isGuideStep(scene, 2001, 6001)) {
            return false;
        }
        if (car->m_isSelected) {
            return false;
        }
        // A running car shows no drag look, but its touch is still accepted so that the recalling
        // tap reaches onEnded.
        if (!car->m_isRunning) {
            car->showMergeTip();
            car->m_carSprite->setOpacity(100);
            car->m_carShadow->setPosition(location.x, location.y);
            car->m_carShadow->setVisible(true);
            scene.showRecycleBin();
            car->m_isTouching = true;
        }
        return true;
    };
    touch->onMoved = [weak](TouchRecord&, const Vec&, const Vec& location) {
        auto car = weak.lock();
        if (!car || !car->alive() || car->m_isRunning) {
            return;
        }
        car->showBottomShadow(location);
        car->m_carShadow->setPosition(location.x, location.y);
        car->markFirstDrag();
    };
    touch->onEnded = [weak](TouchRecord&, const Vec&) {
        if (auto car = weak.lock(); car && car->alive()) {
            car->onTap();
        }
    };
    // A release outside the car's square arrives as a cancel, which is why the drop is handled
    // here.
    touch->onCanceled = [weak](TouchRecord&, const Vec& location) {
        // Held for the whole dispatch: a swap, move or sale destroys the car on the way.
        if (auto car = weak.lock(); car && car->alive()) {
            car->onDrop(Vec(location.x, location.y));
        }
    };
    m_touch = setTouch(*m_carSprite, touch);
}

void StopCar::onTap() {
    GameScene& scene = *m_scene;
    scene.updateHandleState(false);
    if (m_isRunning && scene.m_runCars.count(m_parkingID) != 0) {
        // The flight reads the run car's position, so it starts before removeRunCar.
        showRecallEffect();
        scene.removeRunCar(m_parkingID);
        if (isGuideStep(scene, 8001, 9001)) {
            GuideManager::instance().removeFinger();
        }
    }
    // Needed for a parked car as well: its press raised the ghost, marks and bin even though the
    // tap does nothing else.
    cleanUp();
}

void StopCar::onDrop(const Vec& location) {
    // Covers direct callers too: the scene may drop its own reference while this method still
    // reads members.
    std::shared_ptr<StopCar> self = shared_from_this();
    GameScene& scene = *m_scene;
    scene.updateHandleState(false);
    // The press raised no ghost or marks for a running car, so cleanUp is skipped.
    if (m_isRunning) {
        markFirstDrag();
        return;
    }
    if (scene.m_startRect.isContainsPoint(location)) {
        RunCarInfo info;
        info.carID = m_carID;
        info.parkingID = m_parkingID;
        info.x = location.x;
        info.y = location.y;
        scene.addRunCar(info);
        // Rereads the record after the scene has handled the send; the slot and bin tests below
        // still follow.
        updateCarState();
    }
    if (const std::optional<int> t = isInParkingRect(location); t && *t != m_parkingID) {
        auto stop = scene.m_stopCars.find(*t);
        const StopCar* other = stop != scene.m_stopCars.end() ? stop->second.get() : nullptr;
        const bool running = scene.m_runCars.count(*t) != 0;
        Ref<ParkingSlot> slot = scene.parkingSlot(*t);
        // The first matching case wins: car 5 on car 5 merges, 5 on 7 swaps unless the 7 is out
        // running, and an empty slot takes a move if it has no gift box or plus sign. Car 30 on
        // car 30 fits no case and stays put. `other` is read just in these conditions, before a
        // scene call can free it.
        if (other && other->m_carID == m_carID && m_carID < kMaxCarID && !other->m_isSelected) {
            scene.mergeCar(m_parkingID, *t);
        } else if (other && other->m_carID != m_carID && !running && !other->m_isSelected) {
            scene.changeParkingSpace(m_parkingID, *t);
        } else if (!other && !m_isRunning && scene.m_giftBoxs.count(*t) == 0 && slot && !slot->m_isPlusSign) {
            scene.moveParkingSpace(m_parkingID, *t);
        }
    }
    if (Ref<Node> bin = scene.m_node->child("recycleBin");
        bin && hitSquare(*bin, kBinHitSize).isContainsPoint(location)) {
        const LegionData& record = legion();
        // Selling opens at level 10, or at any level once prestigeTime is above 0. The m_isDead
        // test keeps a car used up by the slot step from being sold too.
        if (!(record.prestigeTime == 0 && record.level < 10) && !m_isDead) {
            scene.recycleCar(m_parkingID, m_carID);
        }
    }
    cleanUp();
}

// Runs for a dead car as well, because the bin belongs to the scene and must be hidden either way.
void StopCar::cleanUp() {
    if (!m_isDead) {
        hideCarShadow();
        hideBottomShadow();
        removeMergeTips();
    }
    if (Ref<Node> bin = m_scene->m_node->child("recycleBin")) {
        bin->setVisible(false);
    }
    m_isTouching = false;
    markFirstDrag();
}

// The flag sits in the player's record, so the video is requested on the first handling and later
// calls do nothing.
void StopCar::markFirstDrag() {
    if (!legion().activeClickAdButton) {
        legion().setActiveClickAdButton(true);
        AdsHelper::instance().requestLoadNFbVideo();
    }
}

}  // namespace cm

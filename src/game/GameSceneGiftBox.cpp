// The main screen's gift boxes and reward cars: the periodic drop onto the lowest
// free slot, saved boxes shown again on entry, a box's life and its opening into
// a car, and the pending reward cars that arrive as boxes of their own kind while
// slots are free.

#include <cmath>
#include <numbers>

#include "core/MathExt.h"
#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/SkeletonNode.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Metadata/CarListMeta.h"
#include "player/Metadata/GiftBoxMeta.h"
#include "player/Player.h"

namespace cm {

namespace {

// Both timer names double as guards: setupGiftBoxs looks its name up before arming, and
// checkRewardCar removes its own before it arms the next round.
constexpr const char* kDropTimer = "setupNewBoxs";
constexpr const char* kRewardTimer = "createRewardCar";
constexpr const char* kShadowImage = "GameScene/parking_shadow.png";
// Shared by the standing box and the icon that showRewardAction flies to the slot, so the one can
// take the other's place unnoticed.
constexpr const char* kColorBoxImage = "GameScene/freeCarBox.png";
// The tutorial's box waits for its touch.
constexpr double kGuideBoxLife = 100000;
constexpr double kRewardDelay = 0.5;
// Side of the square touch area in createGiftBox, the same for every kind of box whatever its
// sprite's scale.
constexpr double kHitSize = 90;
constexpr double kDropFromY = 960;
constexpr double kShadowDrop = 13;
constexpr double kEggRaise = 10;

struct BoxLook {
    const char* image;
    double scale;
};

// An unknown type falls through to the plain gift box, so "normal" and "guide" need no case of
// their own.
BoxLook lookOf(const std::string& type) {
    if (type == "colorBox") {
        return {kColorBoxImage, 0.6};
    }
    if (type == "egg") {
        return {"GameScene/giftBox_luckyStar.png", 0.45};
    }
    return {"GameScene/GiftBox.png", 0.6};
}

}  // namespace

// Arms the periodic drop once. A second call finds the timer by name and returns, so the method
// can be called again whenever the highest car may have reached the threshold: car 4 before the
// first prestige, car 3 after it.
void GameScene::setupGiftBoxs() {
    const LegionData& legion = *m_player->m_legion;
    const int lowestCar = legion.prestigeTime > 0 ? 3 : 4;
    if (m_timer->getTimer(std::string(kDropTimer)) || legion.highestCarID < lowestCar) {
        return;
    }
    const std::vector<double>& bounds = GiftBoxMeta::get().interval();
    // With no bounds in the metadata the period is 30; with one bound it is that bound. Reversed
    // bounds such as 60 and 40 give the range 60 to 60 through std::max, so randomInt never gets
    // an upper end below its lower one.
    const int lo = bounds.empty() ? 30 : static_cast<int>(bounds.front());
    const int hi = bounds.size() < 2 ? lo : static_cast<int>(bounds[1]);
    // Rolled once, when the timer is armed; the later drops keep this same period.
    const int period = mathx::randomInt(lo, std::max(lo, hi));
    setTimer(
        period,
        [](SceneNode& scene) {
            auto& self = static_cast<GameScene&>(scene);
            // A tick without a free slot or without a drawn car drops nothing, and the timer
            // simply tries again on its next tick.
            if (std::optional<int> slot = self.getEmptyParkingSpace()) {
                if (std::optional<int> carID = self.getGiftBoxCarID()) {
                    self.addGiftBox(*carID, *slot, "", false);
                }
            }
        },
        std::string(kDropTimer), 0);
}

// The metadata chooses the weights for the highest car and calls back for the roll, which keeps
// the random source here. An empty result from weightRandom is passed on as no pick.
std::optional<int> GameScene::getGiftBoxCarID() const {
    return GiftBoxMeta::get().drawGiftBoxCar(m_player->m_legion->highestCarID,
                                             [](const std::vector<double>& weights) -> std::optional<int> {
                                                 std::optional<size_t> i = mathx::weightRandom(weights);
                                                 if (!i) {
                                                     return std::nullopt;
                                                 }
                                                 return static_cast<int>(*i);
                                             });
}

// Adds a new box: the record first, then the sprite. A refused record leaves the grid untouched,
// so no box stands that the save does not know. Slots showing the plus sign are refused as well as
// taken ones.
void GameScene::addGiftBox(int carID, int parkingID, const std::string& type, bool isOldBox) {
    Ref<ParkingSlot> slot = parkingSlot(parkingID);
    if (!slot || !slot->m_isEmpty || slot->m_isPlusSign) {
        return;
    }
    if (!m_player->m_legion->addGiftBox(carID, parkingID, type)) {
        return;
    }
    createGiftBox(carID, parkingID, type, isOldBox);
    // Asked after the box has claimed its slot, because this box may have filled the last free
    // one, which is a condition of the VIP hint.
    checkVipGuide();
}

// Builds the sprite, its drop and its touch, but does not write the record. That is why
// setUpOldBoxs can use it for boxes already saved, while new ones come through addGiftBox.
void GameScene::createGiftBox(int carID, int parkingID, const std::string& type, bool isOldBox) {
    Ref<ParkingSlot> slot = parkingSlot(parkingID);
    if (!slot || !slot->m_isEmpty) {
        return;
    }
    // Claimed before the drop animation begins, so a second box for this slot is refused while the
    // first is still falling.
    slot->m_isEmpty = false;
    const std::string kind = type.empty() ? "normal" : type;
    const BoxLook look = lookOf(kind);
    Ref<GiftBox> box = GiftBox::create(look.image);
    box->setScale(look.scale);
    m_carLayer->addChild(*box, parkingID);
    m_giftBoxs[parkingID] = box;
    box->m_type = kind;
    box->m_carID = carID;
    // The life starts afresh from the metadata on every creation, so a box restored from the save
    // gets its full time again.
    box->m_life = kind == "guide" ? kGuideBoxLife : GiftBoxMeta::get().giftBoxLife();

    XY at = slot->getPosition();
    if (kind == "egg") {
        at.y += kEggRaise;
    }
    // An old box is put straight on its slot. A new one falls from a fixed height and gets a
    // shadow, which lasts only for the drop.
    if (isOldBox) {
        box->setPosition(at.x, at.y);
    } else {
        Ref<Sprite> shadow = Sprite::create(kShadowImage);
        shadow->setPosition(at.x, at.y - kShadowDrop);
        shadow->setScale(m_hasThreeRolParking ? 0.27 : 0.37);
        m_parkingLayer->addChild(*shadow);
        m_bottomShadows[parkingID] = shadow;
        box->setPosition(at.x, kDropFromY);
        const double s = look.scale;
        std::weak_ptr<Node> weak = weak_from_this();
        // The drop takes one second in all: 0.2 to fall, 0.4 at rest and four scale steps of 0.1.
        // A box of scale 0.6 swells to 0.9, returns to 0.6, swells to 0.8 and settles at 0.6. The
        // last step removes the shadow.
        runAction(*box, Sequence(MoveTo(0.2, at.x, at.y, "SineOut"), DelayTime(0.4),
                                 ScaleTo(0.1, s + 0.3, "SineOut"), ScaleTo(0.1, s, "SineOut"),
                                 ScaleTo(0.1, s + 0.2, "SineOut"), ScaleTo(0.1, s, "SineOut"),
                                 CallFunc([weak, parkingID] {
                                     auto self = std::dynamic_pointer_cast<GameScene>(weak.lock());
                                     if (!self || !self->alive()) {
                                         return;
                                     }
                                     if (auto it = self->m_bottomShadows.find(parkingID);
                                         it != self->m_bottomShadows.end()) {
                                         it->second->removeFromParent();
                                         self->m_bottomShadows.erase(it);
                                     }
                                 })));
    }

    auto touch = TouchRecord::create();
    touch->isDynamic = true;
    std::weak_ptr<GiftBox> weakBox = box;
    // Worked out at each query, since the box moves during its drop. The square starts at the
    // bounding box's origin and not at its centre; a box that is gone yields an empty rectangle.
    touch->getRect = [weakBox](TouchRecord&) {
        auto b = weakBox.lock();
        if (!b || !b->alive()) {
            return Rect();
        }
        const Rect bounds = b->getBoundingBox();
        return Rect(bounds.x, bounds.y, kHitSize, kHitSize);
    };
    std::weak_ptr<Node> weakScene = weak_from_this();
    touch->onEnded = [weakScene, parkingID](TouchRecord&, const Vec&) {
        auto self = std::dynamic_pointer_cast<GameScene>(weakScene.lock());
        if (self && self->alive()) {
            self->openGiftBox(parkingID);
        }
    };
    // Kept on the box so that removeGiftBox can unregister the listener.
    box->m_touch = setTouch(*box, touch);
}

// Clears the record, the shadow, the sprite and the slot, in that order. The record and the shadow
// go even when no sprite stands on the slot.
void GameScene::removeGiftBox(int parkingID) {
    m_player->m_legion->costGiftBox(parkingID);
    // A box opened before its drop ended stopped the drop's last step, which takes the shadow away.
    if (auto shadow = m_bottomShadows.find(parkingID); shadow != m_bottomShadows.end()) {
        shadow->second->removeFromParent();
        m_bottomShadows.erase(shadow);
    }
    auto it = m_giftBoxs.find(parkingID);
    if (it == m_giftBoxs.end()) {
        return;
    }
    // This own reference keeps the box usable after the map entry is erased.
    Ref<GiftBox> box = it->second;
    m_giftBoxs.erase(it);
    box->m_isDead = true;
    if (box->m_touch && box->alive()) {
        removeEventListener(*box, *box->m_touch);
    }
    box->removeFromParent();
    if (Ref<ParkingSlot> slot = parkingSlot(parkingID)) {
        slot->m_isEmpty = true;
    }
}

void GameScene::openGiftBox(int parkingID) {
    auto it = m_giftBoxs.find(parkingID);
    // A box already opening gives its car once.
    if (it == m_giftBoxs.end() || it->second->m_isDead) {
        return;
    }
    Ref<GiftBox> box = it->second;
    // Set before the animation, so that neither another touch nor updateGiftBoxs can start a
    // second opening during it.
    box->m_isDead = true;
    if (box->m_carID == 0) {
        removeGiftBox(parkingID);
        return;
    }
    Ref<ParkingSlot> slot = parkingSlot(parkingID);
    // The slot's place is preferred because a box touched in mid-fall is not there yet; the shake
    // then brings it to the slot. Without a slot the box shakes where it is.
    const XY at = slot ? slot->getPosition() : box->getPosition();
    const double x = at.x;
    const double y = at.y;
    const int carID = box->m_carID;
    stopAllActions(*box);
    std::weak_ptr<Node> weak = weak_from_this();
    // The shake and the pause last 0.81 seconds together, and only then does the box turn into its
    // car.
    runAction(*box, Sequence(MoveTo(0.1, x - 10, y + 13, "SineOut"), MoveTo(0.1, x, y + 5, "SineOut"),
                             MoveTo(0.08, x - 7, y + 12, "SineIn"), MoveTo(0.08, x, y + 5, "SineIn"),
                             MoveTo(0.1, x - 10, y + 10, "SineOut"), MoveTo(0.05, x, y, "SineOut"),
                             DelayTime(0.3), CallFunc([weak, parkingID, carID, x, y] {
                                 auto self = std::dynamic_pointer_cast<GameScene>(weak.lock());
                                 if (!self || !self->alive()) {
                                     return;
                                 }
                                 self->showOpenBoxEffect(x, y);
                                 // Must come before addStopCar: removeGiftBox marks the slot
                                 // empty, and in the reverse order it would do so with the new car
                                 // already standing there.
                                 self->removeGiftBox(parkingID);
                                 self->addStopCar(carID, parkingID);
                                 LegionData& legion = *self->m_player->m_legion;
                                 const CarListMeta::Row* row = CarListMeta::get().find(carID);
                                 legion.addExp(row ? row->exp : 0);
                                 if (self->m_showingGuideId == 5001) {
                                     legion.setGuide("openBox");
                                 }
                             })));
}

void GameScene::showOpenBoxEffect(double x, double y) {
    auto effect = SkeletonNode::createPlayOnceEffect("RushFog");
    effect->setPosition(x, y);
    m_carLayer->addChild(*effect);
}

void GameScene::updateGiftBoxs(float delta) {
    std::vector<int> due;
    for (const auto& [id, box] : m_giftBoxs) {
        if (box->m_isDead) {
            continue;
        }
        if (box->m_life > 0) {
            box->m_life -= delta;
        } else {
            due.push_back(id);
        }
    }
    // Opened after the loop, because openGiftBox erases a box without a car from m_giftBoxs at
    // once, which would invalidate the running iteration.
    for (int id : due) {
        openGiftBox(id);
    }
}

void GameScene::setUpOldBoxs() {
    // The boxes are shown from a copy: a slot that is gone or taken keeps its record.
    const std::map<int, GiftBoxData> saved = m_player->m_legion->giftBoxs;
    for (const auto& [parkingID, data] : saved) {
        createGiftBox(data.carID, parkingID, data.type, true);
    }
}

// Takes the first pending entry and waits for a free slot to place it as a box; an egg goes before
// a color box of the same car. After each success it calls itself for the next, so the list
// empties one box at a time.
void GameScene::checkRewardCar(bool isOldBox) {
    const LegionData& legion = *m_player->m_legion;
    std::optional<int> carID;
    std::string type;
    for (const auto& [id, entry] : legion.rewardCar) {
        if (entry.egg.value_or(0) > 0 || entry.box.value_or(0) > 0) {
            carID = id;
            type = entry.egg.value_or(0) > 0 ? "egg" : "colorBox";
            break;
        }
    }
    if (!carID) {
        return;
    }
    setTimer(
        isOldBox ? 0 : kRewardDelay,
        [id = *carID, type, isOldBox](SceneNode& scene) {
            auto& self = static_cast<GameScene&>(scene);
            const std::optional<int> slot = self.getEmptyParkingSpace();
            // The timer is left running here, so the car waits until a slot becomes free.
            if (!slot) {
                return;
            }
            self.addGiftBox(id, *slot, type, isOldBox);
            auto placed = self.m_giftBoxs.find(*slot);
            // Only a box that stands takes the car off the pending list.
            if (placed == self.m_giftBoxs.end()) {
                return;
            }
            if (isOldBox) {
                // Hidden while the icon of showRewardAction is in flight; that method shows it
                // again after 1.5 seconds.
                placed->second->setVisible(false);
            }
            self.m_player->m_legion->costRewardCar(id, type);
            // Removed before the next call, which arms a timer under the same name.
            self.m_timer->removeTimer(std::string(kRewardTimer));
            self.checkRewardCar();
        },
        std::string(kRewardTimer), 0);
}

// Without a free slot nothing starts, and the car stays on the pending list.
void GameScene::showRewardAction(const XY& pos) {
    const std::optional<int> slotID = getEmptyParkingSpace();
    Ref<ParkingSlot> slot = slotID ? parkingSlot(*slotID) : nullptr;
    if (!slot) {
        return;
    }
    checkRewardCar(true);
    showIconMoveAction(kColorBoxImage, pos, slot->convertToWorldSpaceAR(), 1.2, 0.6);
    const int id = *slotID;
    setTimer(1.5, [id](SceneNode& scene) {
        auto& self = static_cast<GameScene&>(scene);
        if (auto box = self.m_giftBoxs.find(id); box != self.m_giftBoxs.end()) {
            box->second->setVisible(true);
        }
    });
}

// Picks a point on the track's outline, weighted by length. With a radius of 100 and straights of
// 200 and 300, the corners measure about 628 and the straights 1000, so a corner is chosen in
// about 39 percent of the calls.
XY GameScene::getRandomPosition() const {
    const double curved = 2 * kPi * m_circleR;
    const double straight = 2 * (m_straightWidth + m_straightHeight);
    const double total = curved + straight;
    if (total <= 0 || mathx::randomFloat(0, total) < curved) {
        const bool upper = mathx::randomInt(0, 1) == 0;
        const bool left = mathx::randomInt(0, 1) == 0;
        // Start of the corner's quarter circle in degrees, counter-clockwise from the right: 0
        // upper right, 90 upper left, 180 lower left, 270 lower right.
        const int base = upper ? (left ? 90 : 0) : (left ? 180 : 270);
        const double angle = mathx::randomInt(base, base + 90) * std::numbers::pi / 180;
        const double cx = left ? m_leftCx : m_rightCx;
        const double cy = upper ? m_topCy : m_bottomCy;
        return {cx + m_circleR * std::cos(angle), cy + m_circleR * std::sin(angle)};
    }
    // Half the straight length is enough for the choice between horizontal and vertical; a coin
    // toss then picks the side.
    if (mathx::randomFloat(0, m_straightWidth + m_straightHeight) < m_straightWidth) {
        const double x = mathx::randomFloat(m_leftCx, m_rightCx);
        return {x, mathx::randomInt(0, 1) == 0 ? m_topCy + m_circleR : m_bottomCy - m_circleR};
    }
    const double y = mathx::randomFloat(m_bottomCy, m_topCy);
    return {mathx::randomInt(0, 1) == 0 ? m_leftCx - m_circleR : m_rightCx + m_circleR, y};
}

}  // namespace cm

// The main screen's parked cars: placing the saved ones, the lowest free slot,
// buying with gold or diamonds, merging two cars of a kind into the next kind,
// swapping, moving, selling on the bin, the lightning raise and the payout of a
// video upgrade offer, with their flights and effects. A car never changes
// slot: every change removes cars and makes new ones.

#include <cmath>
#include <numbers>

#include "core/BridgeNames.h"
#include "core/MathExt.h"
#include "core/NativeCall.h"
#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "engine/SkeletonNode.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "player/Metadata/CarListMeta.h"
#include "player/Player.h"
#include "screen/Dialog.h"

namespace cm {

namespace {

constexpr const char* kStarImage = "GameScene/star.png";
constexpr const char* kGoldImage = "GameScene/gold.png";
constexpr int kStarCount = 60;
constexpr int kTrailCount = 50;
// The bin shows from this level on (before the first prestige).
constexpr int kRecycleLevel = 10;

int drawSign() {
    return mathx::randomInt(0, 1) == 0 ? -1 : 1;
}

// An id with no row in the car list is worth 0, so a merge into it still gives the 1 that
// finishMergeCar adds.
int rowExp(int carID) {
    const CarListMeta::Row* row = CarListMeta::get().find(carID);
    return row ? row->exp : 0;
}

double distanceOf(XY a, XY b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The picture of a parked car that flies from `from` on `layer`; its action removes it at the end.
Ref<Sprite> flyingCar(int carID, XY from, Node& layer, int zOrder) {
    auto flying = Sprite::create(stopCarImage(carID));
    flying->setScale(stopCarScale(carID));
    flying->setPosition(from.x, from.y);
    layer.addChild(*flying, zOrder);
    return flying;
}

}  // namespace

// The first match in list order wins, so this is the lowest slot only while m_parkingList is kept
// in ascending order. Slots in the middle of a merge are not offered, because both stay non-empty
// until finishMergeCar removes their cars. With no free slot the result is nullopt, which the
// buying methods turn into a tip.
std::optional<int> GameScene::getEmptyParkingSpace() const {
    for (const Ref<ParkingSlot>& slot : m_parkingList) {
        if (slot->m_isEmpty && !slot->m_isPlusSign) {
            return slot->m_parkingID;
        }
    }
    return std::nullopt;
}

// Uses createStopCar rather than addStopCar, which would hand every saved car to the legion again
// while this loop walks the legion's own map. A saved car whose slot does not exist or is still a
// plus sign stays in the record but is not drawn.
void GameScene::setupStopCars() {
    for (const auto& [parkingID, stop] : m_player->m_legion->stopCars) {
        Ref<ParkingSlot> slot = parkingSlot(parkingID);
        if (slot && !slot->m_isPlusSign) {
            createStopCar({stop.carID, parkingID, false});
        }
    }
}

// Builds only the scene's side: the car object, the count and the slot's empty flag. The legion's
// record is the caller's business, and so is ruling out plus-sign slots, since only a missing or
// occupied slot is refused here.
void GameScene::createStopCar(const StopCarInfo& info) {
    Ref<ParkingSlot> slot = parkingSlot(info.parkingID);
    if (!slot || !slot->m_isEmpty) {
        return;
    }
    ++m_totalCarCount;
    std::shared_ptr<StopCar> car = StopCar::create(*this, info);
    m_stopCars[info.parkingID] = car;
    if (info.isMergeCar) {
        car->showMergeScaleEffect();
    }
    slot->m_isEmpty = false;
}

// Puts a car down in full, the record first and then the car on screen. The slot is checked before
// either, because createStopCar would silently refuse an occupied slot after the record had
// already changed.
void GameScene::addStopCar(const StopCarInfo& info) {
    Ref<ParkingSlot> slot = parkingSlot(info.parkingID);
    if (!slot || !slot->m_isEmpty || slot->m_isPlusSign) {
        return;
    }
    m_player->m_legion->addStopCar(info.carID, info.parkingID);
    createStopCar(info);
    checkVipGuide();
}

// Undoes addStopCar in the record, the map, the count and the slot flag, so the slot can take a
// car again at once; merging and swapping rely on this by removing before they add. A car on the
// road is taken off it first. With no parked car under this id, the record, count and slot stay as
// they are.
void GameScene::removeStopCar(int parkingID) {
    if (m_runCars.count(parkingID) != 0) {
        removeRunCar(parkingID);
    }
    auto it = m_stopCars.find(parkingID);
    if (it == m_stopCars.end()) {
        return;
    }
    m_player->m_legion->costStopCar(parkingID);
    // The map lets go first; a touch dispatch that holds the car keeps it until it returns.
    std::shared_ptr<StopCar> car = std::move(it->second);
    m_stopCars.erase(it);
    car->destroy();
    --m_totalCarCount;
    if (Ref<ParkingSlot> slot = parkingSlot(parkingID)) {
        slot->m_isEmpty = true;
    }
}

// ---- Buying

bool GameScene::buyCar(int carID, bool /*isOneKeyBuy*/) {
    const std::optional<int> parkingID = getEmptyParkingSpace();
    if (!parkingID) {
        showTips(textOf("noParking"));
        return false;
    }
    LegionData& legion = *m_player->m_legion;
    if (!m_player->hasGold(legion.getCarPrice(carID))) {
        showTips(textOf("goldLackTips"));
        return false;
    }
    // The legion can still refuse after the slot and gold checks, so nothing is drawn and no
    // experience is given unless it reports ok.
    if (!legion.buyStopCar(carID, *parkingID).ok) {
        return false;
    }
    createStopCar({carID, *parkingID, false});
    showBuyCarAction(carID, *parkingID);
    legion.addExp(rowExp(carID));
    checkVipGuide();
    return true;
}

// The bought car is already in its slot; it is dimmed to 100 while a copy flies there from the
// button, and returns to 255 when the copy lands. If the car, slot or button is missing, the
// method returns before dimming, so the car is not left faint.
void GameScene::showBuyCarAction(int carID, int parkingID) {
    auto car = m_stopCars.find(parkingID);
    Ref<ParkingSlot> slot = parkingSlot(parkingID);
    Ref<Node> button = m_node->child("shopNode")->child("buyCarBtn");
    if (car == m_stopCars.end() || !slot || !button) {
        return;
    }
    car->second->m_carSprite->setOpacity(100);
    const double s = stopCarScale(carID);
    const XY from = button->convertToWorldSpace();
    const XY to = slot->getPosition();
    Ref<Sprite> flying = flyingCar(carID, from, *m_carLayer, 50);
    // The speed is constant whatever the distance: 600 units take 0.6.
    const double time = distanceOf(from, to) / 1000;
    // The car may be merged or sold during the flight, so the callback holds it weakly and checks
    // that it is alive before touching its sprite.
    std::weak_ptr<StopCar> weak = car->second;
    runAction(*flying, Sequence(ScaleTo(0.1, s + 0.3, "SineIn"),
                                Spawn(MoveTo(time, to.x, to.y, "SineOut"), ScaleTo(time, s, "SineOut")),
                                CallFunc([weak] {
                                    if (auto parked = weak.lock(); parked && parked->alive()) {
                                        parked->m_carSprite->setOpacity(255);
                                    }
                                }),
                                RemoveAction()));
}

void GameScene::buyCarByDiamond(int carID) {
    const std::optional<int> parkingID = getEmptyParkingSpace();
    if (!parkingID) {
        showTips(textOf("noParking"));
        return;
    }
    LegionData& legion = *m_player->m_legion;
    const std::optional<BigInt> price = legion.getCarDiamondPrice(carID);
    if (!price || !m_player->hasDiamond(*price)) {
        showTips(textOf("diamondLackTips"));
        return;
    }
    if (legion.buyStopCarByDiamond(carID, *parkingID).ok) {
        createStopCar({carID, *parkingID, false});
        legion.addExp(rowExp(carID));
    }
}

// ---- Merging

void GameScene::mergeCar(int curParkingID, int targetParkingID) {
    // A merge has two halves: this one locks both slots and moves the cars apart, and
    // finishMergeCar changes the record when that movement ends 0.4 later. The kinds are not
    // compared here, so callers must pass two cars of one kind.
    LegionData& legion = *m_player->m_legion;
    auto cur = legion.stopCars.find(curParkingID);
    Ref<ParkingSlot> curSlot = parkingSlot(curParkingID);
    Ref<ParkingSlot> targetSlot = parkingSlot(targetParkingID);
    auto dragged = m_stopCars.find(curParkingID);
    auto target = m_stopCars.find(targetParkingID);
    // A selected slot already belongs to a merge or a swap; refusing it keeps one car from being
    // used up twice.
    if (cur == legion.stopCars.end() || legion.stopCars.count(targetParkingID) == 0 || !curSlot ||
        !targetSlot || curSlot->m_isSelected || targetSlot->m_isSelected || dragged == m_stopCars.end() ||
        target == m_stopCars.end()) {
        return;
    }
    curSlot->m_isSelected = true;
    targetSlot->m_isSelected = true;
    const bool targetRan = m_runCars.count(targetParkingID) != 0;
    if (targetRan) {
        removeRunCar(targetParkingID);
    }
    const int newCarID = cur->second.carID + 1;
    m_isMergeExp = true;
    const int levelExp = legion.getLevelExp();
    // How full the experience bar is before this merge adds its points, kept to tell the star
    // trail where to end: 30 of 120 gives 0.25. The result is capped at 1, and a level that asks
    // for no experience counts as full, which also avoids dividing by zero.
    const double percent = levelExp > 0 ? std::min(1.0, static_cast<double>(legion.exp) / levelExp) : 1.0;

    const XY at = targetSlot->getPosition();
    StopCar& from = *dragged->second;
    StopCar& onto = *target->second;
    // The dragged car is set on the target's place first, so that both start from one point and
    // part by 50 to each side.
    from.m_node->setPosition(at.x, at.y);
    if (targetRan) {
        onto.showStopState();
    }
    runAction(*from.m_node, MoveTo(0.4, at.x - 50, at.y, "CubicOut"));
    // The callback reaches the scene through a weak pointer and carries slot numbers instead of
    // references to the cars, because the scene may be gone by then and finishMergeCar destroys
    // both cars.
    std::weak_ptr<Node> weak = weak_from_this();
    runAction(*onto.m_node, Sequence(MoveTo(0.4, at.x + 50, at.y, "CubicOut"),
                                     CallFunc([weak, curParkingID, targetParkingID, newCarID, percent, at] {
                                         auto self = std::dynamic_pointer_cast<GameScene>(weak.lock());
                                         if (self && self->alive()) {
                                             self->finishMergeCar(curParkingID, targetParkingID, newCarID);
                                             self->showMergeEffect(at.x, at.y);
                                             self->showGetExpEffect(percent, at.x, at.y);
                                         }
                                     })));
}

// Both old cars go before the new one is added, since addStopCar refuses a slot that is not empty,
// and the locks set by mergeCar are released after that. The guide flags form an else chain: with
// none set, the first merge sets mergeCar1 and the second mergeCar2, so the showing hint is looked
// at only from the third merge on.
void GameScene::finishMergeCar(int curParkingID, int targetParkingID, int newCarID) {
    removeStopCar(curParkingID);
    removeStopCar(targetParkingID);
    addStopCar({newCarID, targetParkingID, true});
    NativeCall::call(bridge::kFinishTask, {Value("mergePlane")});
    for (int id : {curParkingID, targetParkingID}) {
        if (Ref<ParkingSlot> slot = parkingSlot(id)) {
            slot->m_isSelected = false;
        }
    }
    checkUnlock(newCarID);
    LegionData& legion = *m_player->m_legion;
    legion.addExp(rowExp(newCarID) + 1);
    if (!legion.guide["mergeCar1"]) {
        legion.setGuide("mergeCar1");
    } else if (!legion.guide["mergeCar2"]) {
        legion.setGuide("mergeCar2");
    } else if (m_showingGuideId == 8001) {
        GuideManager::instance().removeFinger();
    } else if (m_showingGuideId == 9001) {
        legion.setGuide("mergeCar");
    }
}

// Only a kind above the highest so far is news: with a highest of 8, merging up to car 5 again
// does nothing here. The gift boxes are set up after the new highest is stored, so that it is
// already in the record when they run.
void GameScene::checkUnlock(int carID) {
    LegionData& legion = *m_player->m_legion;
    if (carID <= legion.highestCarID) {
        return;
    }
    DialogInfo info;
    info.carID = carID;
    openDialog("UnlockCar", info);
    legion.setHighestCarID(carID);
    NativeCall::call(bridge::kFinishTask, {Value("unlockPlane"), Value(static_cast<double>(carID))});
    setupGiftBoxs();
}

void GameScene::showMergeEffect(double x, double y) {
    for (int i = 1; i <= kStarCount; ++i) {
        // Integer division puts stars 1 to 20 in ring 1, 21 to 40 in ring 2 and 41 to 60 in ring
        // 3, at radii 40, 80 and 120. Another kStarCount fills whole rings only if it is a
        // multiple of 20.
        const int ring = (i + 19) / 20;
        const double radius = 40.0 * ring;
        // A ring is cut into 20 steps of 18 degrees: star 1 stands at 0, star 2 at 18, and star
        // 20, whose remainder is 0, at -18, which closes the circle.
        const double angle = ((i % 20) - 1) * 18 * std::numbers::pi / 180;
        const double tx = x + radius * std::sin(angle) + drawSign() * mathx::randomInt(1, 10);
        const double ty = y + radius * std::cos(angle) + drawSign() * mathx::randomInt(1, 10);
        auto star = Sprite::create(kStarImage);
        star->setPosition(x, y);
        star->setScale(2);
        star->setColor(255, mathx::randomInt(150, 255), 0);
        m_carLayer->addChild(*star);
        runAction(*star, Sequence(Spawn(MoveTo(0.6, tx, ty, "SineOut"), ScaleTo(0.6, 0, "CircleOut")),
                                  RemoveAction()));
    }
}

void GameScene::showGetExpEffect(double percent, double x, double y) {
    Ref<Node> levelNode = m_node->child("levelNode");
    Ref<Node> bar = levelNode ? levelNode->child("expbar") : nullptr;
    if (!bar) {
        return;
    }
    const XY level = levelNode->getPosition();
    // The trail ends at the filled edge of the bar: with a fill of 0.25, a width of 200 and a
    // scale of 1, that is 50 to the right of the level node.
    const double ex = level.x + percent * bar->getContentSize().width * bar->getScaleX();
    const double ey = level.y;
    for (int i = 1; i <= kTrailCount; ++i) {
        const double k = static_cast<double>(i) / kTrailCount;
        const int jitter = i > 40 ? 15 : 20;
        const double px = x + (ex - x) * k + drawSign() * mathx::randomInt(0, jitter);
        const double py = y + (ey - y) * k + drawSign() * mathx::randomInt(0, jitter);
        // Integer division lowers the step by 0.01 every ten stars, and the fade time is the
        // star's number times the step: star 10 fades over 0.5, star 30 over 0.9 and star 50 over
        // 0.5 again, so the middle of the trail lingers longest.
        const double step = 0.05 - 0.01 * ((i - 1) / 10);
        const double scale = mathx::randomInt(20, 40) / 100.0;
        const int green = mathx::randomInt(150, 255);
        std::weak_ptr<Node> layer = m_carLayer;
        runAction(*m_carLayer,
                  Sequence(DelayTime(i * 0.005), CallFunc([layer, px, py, scale, green, i, step] {
                               Ref<Node> parent = layer.lock();
                               if (!parent || !parent->alive()) {
                                   return;
                               }
                               auto star = Sprite::create(kStarImage);
                               star->setPosition(px, py);
                               star->setScale(scale);
                               star->setColor(255, green, 0);
                               parent->addChild(*star);
                               runAction(*star, Sequence(FadeOut(i * step), RemoveAction()));
                           })));
    }
}

// ---- Swapping, moving, selling

void GameScene::changeParkingSpace(int curParkingID, int targetParkingID) {
    Ref<ParkingSlot> curSlot = parkingSlot(curParkingID);
    Ref<ParkingSlot> targetSlot = parkingSlot(targetParkingID);
    auto cur = m_stopCars.find(curParkingID);
    auto target = m_stopCars.find(targetParkingID);
    if (m_runCars.count(targetParkingID) != 0 || !curSlot || !targetSlot || targetSlot->m_isSelected ||
        cur == m_stopCars.end() || target == m_stopCars.end()) {
        return;
    }
    curSlot->m_isSelected = true;
    targetSlot->m_isSelected = true;
    // Both ids are copied out now, because the removals below destroy the cars and invalidate the
    // two iterators.
    const int curCarID = cur->second->m_carID;
    const int targetCarID = target->second->m_carID;
    removeStopCar(curParkingID);
    removeStopCar(targetParkingID);
    addStopCar({curCarID, targetParkingID, false});
    addStopCar({targetCarID, curParkingID, false});
    for (int id : {curParkingID, targetParkingID}) {
        if (auto car = m_stopCars.find(id); car != m_stopCars.end()) {
            car->second->m_carSprite->setOpacity(100);
        }
    }
    // Two copies fly crosswise while the new cars wait dimmed in their slots. Each landing
    // restores the car in its own end slot and clears that slot's lock, so both flights are needed
    // to free the pair.
    showChangeParkingEffect(curCarID, curParkingID, targetParkingID);
    showChangeParkingEffect(targetCarID, targetParkingID, curParkingID);
    if (m_showingGuideId == 8001 || m_showingGuideId == 9001) {
        GuideManager::instance().removeFinger();
    }
}

void GameScene::showChangeParkingEffect(int carID, int startParkingID, int endParkingID) {
    Ref<ParkingSlot> start = parkingSlot(startParkingID);
    Ref<ParkingSlot> end = parkingSlot(endParkingID);
    if (!start || !end) {
        return;
    }
    const XY from = start->getPosition();
    const XY to = end->getPosition();
    Ref<Sprite> flying = flyingCar(carID, from, *m_node, 99);
    std::weak_ptr<Node> weak = weak_from_this();
    runAction(*flying,
              Sequence(JumpTo(distanceOf(from, to) / 1000, to.x, to.y, 20, 1), CallFunc([weak, endParkingID] {
                           auto self = std::dynamic_pointer_cast<GameScene>(weak.lock());
                           if (!self || !self->alive()) {
                               return;
                           }
                           // The car is looked up again on landing, as the slot may have lost it
                           // during the flight; the slot's lock is cleared in either case.
                           if (auto car = self->m_stopCars.find(endParkingID);
                               car != self->m_stopCars.end()) {
                               StopCar& landed = *car->second;
                               landed.m_carSprite->setOpacity(255);
                               runAction(*landed.m_carSprite, Sequence(ScaleTo(0.1, landed.m_carScale + 0.15),
                                                                       ScaleTo(0.1, landed.m_carScale)));
                           }
                           if (Ref<ParkingSlot> slot = self->parkingSlot(endParkingID)) {
                               slot->m_isSelected = false;
                           }
                       }),
                       RemoveAction()));
}

// Moves nothing before the newbie guide is done. A missing or occupied target leaves the car where
// it is, yet the finger of hint 8001 or 9001 is still taken away, since the player has made a
// drag.
void GameScene::moveParkingSpace(int curParkingID, int targetParkingID) {
    if (!m_player->m_legion->guide["newbieGuide"]) {
        return;
    }
    Ref<ParkingSlot> target = parkingSlot(targetParkingID);
    auto cur = m_stopCars.find(curParkingID);
    if (target && target->m_isEmpty && cur != m_stopCars.end()) {
        const int carID = cur->second->m_carID;
        removeStopCar(curParkingID);
        addStopCar({carID, targetParkingID, false});
    }
    if (m_showingGuideId == 8001 || m_showingGuideId == 9001) {
        GuideManager::instance().removeFinger();
    }
}

void GameScene::recycleCar(int parkingID, int carID) {
    removeStopCar(parkingID);
    const BigInt gold = m_player->m_legion->getCarRecyclePrice(carID);
    m_player->m_legion->addGold(gold, "recycleCar");
    showRecycleEffect(gold);
}

void GameScene::showRecycleEffect(const BigInt& gold) {
    Ref<Node> bin = m_node->child("recycleBin");
    const XY at = bin->getPosition();
    auto effect = SkeletonNode::createPlayOnceEffect("SkillCharge");
    effect->setScale(0.15);
    effect->setPosition(at.x, at.y);
    m_carLayer->addChild(*effect);
    for (int i = 0; i < 50; ++i) {
        auto coin = Sprite::create(kGoldImage);
        coin->setScale(0.5);
        coin->setPosition(at.x, at.y);
        m_carLayer->addChild(*coin);
        const double dx = drawSign() * mathx::randomInt(1, 80);
        const double dy = drawSign() * mathx::randomInt(1, 50);
        // The shrinking waits 0.2 and lasts 0.3, so it ends together with the 0.5 jump and the
        // coin is removed at size 0.
        runAction(*coin, Spawn(JumpBy(0.5, dx, dy, 15 + mathx::randomInt(1, 15), 1),
                               Sequence(DelayTime(0.2), ScaleTo(0.3, 0), RemoveAction())));
    }
    Ref<Node> row = createGoldRow(gold.toUnit());
    row->setPosition(at.x - 20, at.y);
    row->setScale(0);
    m_carLayer->addChild(*row, 10);
    runAction(*row, Sequence(Spawn(ScaleTo(0.4, 1, "SineOut"), MoveBy(0.4, 0, 70, "SineOut")), FadeOut(0.2),
                             RemoveAction()));
}

void GameScene::showRecycleBin() {
    if (m_player->m_legion->level < kRecycleLevel) {
        return;
    }
    Ref<Node> bin = m_node->child("recycleBin");
    // The bin's home is its layout place; it slides up into it from 50 below.
    static constexpr double kSlide = 50;
    // The home height is read only once. A later call may come while the bin is still sliding, and
    // reading the height then would make it settle lower than its layout place.
    if (!m_recycleBinY) {
        m_recycleBinY = bin->getPositionY();
    }
    stopAllActions(*bin);
    bin->setVisible(true);
    bin->setPositionY(*m_recycleBinY - kSlide);
    runAction(*bin, MoveTo(0.3, bin->getPositionX(), *m_recycleBinY, "SineOut"));
}

// ---- Raising and video payouts

void GameScene::levelUpStopCar(const StopCarInfo& info) {
    // Here info carries the new kind, not the present one. The record and the experience change at
    // once, while the pictures follow 0.5 later; until then the car is marked as selected. The
    // timer finds the car again by its slot number, because it may have been removed in between.
    if (auto car = m_stopCars.find(info.parkingID); car != m_stopCars.end()) {
        car->second->m_isSelected = true;
    }
    LegionData& legion = *m_player->m_legion;
    legion.updateStopCar(info.carID, info.parkingID);
    legion.addExp(rowExp(info.carID));
    setTimer(0.5, [info](SceneNode& scene) {
        auto& self = static_cast<GameScene&>(scene);
        if (auto car = self.m_stopCars.find(info.parkingID); car != self.m_stopCars.end()) {
            car->second->updateCarSprite(info);
            car->second->m_isSelected = false;
        }
        LegionData& record = *self.m_player->m_legion;
        // A car on the road has a second record and a second sprite, so both must get the new kind
        // as well, and the gold per second is worked out again afterwards.
        if (record.runCars.count(info.parkingID) != 0) {
            record.addRunCar(info.carID, info.parkingID);
            if (auto run = self.m_runCars.find(info.parkingID); run != self.m_runCars.end()) {
                RunCarInfo runInfo;
                runInfo.carID = info.carID;
                runInfo.parkingID = info.parkingID;
                run->second->updateCarSprite(runInfo);
            }
            self.updatePerSecondGold();
        }
    });
}

void GameScene::levelUpCarByAd(int carID, int upLevel, bool notCreateBox) {
    LegionData& legion = *m_player->m_legion;
    legion.costGold(legion.getCarPrice(carID), "carLevelUp");
    legion.setPurchaseTimes(carID);
    const CarListMeta::Row* row = CarListMeta::get().find(carID);
    // A prestige car goes to its own level-up call, while other cars arrive as a new reward car:
    // car 12 raised by 3 comes as car 15. A car without a row takes the second way too.
    if (row && row->type == CarListMeta::kPrestige) {
        legion.levelUpPrestigeCar(carID, upLevel);
    } else {
        legion.addRewardCar(carID + upLevel, "colorBox", notCreateBox);
    }
}

}  // namespace cm

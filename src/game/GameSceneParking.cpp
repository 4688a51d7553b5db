// The parking grid of the main screen: slot counts by level, VIP and video
// slots, the grid rebuild, slot sprites, the new-slot flag and what leaves with
// the VIP slots when VIP ends.

#include <algorithm>

#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Metadata/ShopMeta.h"
#include "player/Metadata/StageAttrMeta.h"
#include "player/Player.h"

namespace cm {

namespace {

// Keeps the slot sprites in step with the legion's data. resetParking drops the old slots,
// recounts, lets ParkingLayout compute the places and has createParking make a slot for each;
// parked cars and boxes are not made anew but moved to the place of their parking id.
// m_parkingList must hold the slots in id order from 1, since parkingSlot turns an id straight
// into an index. The id of a new slot waits in m_newParkingID until showNewParkingFlag takes it.
// removeVipParking first finds a place for what stands on the leaving slots, then cuts the list.
constexpr const char* kParkingImage = "GameScene/parking.png";
constexpr const char* kVipImage = "GameScene/parking_vip.png";
constexpr const char* kPlusImage = "GameScene/parking_plus.png";
constexpr const char* kFlagImage = "GameScene/parking_flag.png";

}  // namespace

int GameScene::getLevelParkingCount() const {
    return StageAttrMeta::get().parkingCount(m_player->m_legion->level).value_or(0);
}

// Adds the three sources: 8 by level, 2 by VIP and 1 by video give 11. The sum is stored, so it
// has to be taken again after a change to one of them; resetParking does this itself.
void GameScene::updateParkingCount() {
    const LegionData& legion = *m_player->m_legion;
    m_parkingCount = getLevelParkingCount() + (m_isVip ? ShopMeta::get().vipAttr().vipParkingCount : 0) +
                     legion.videoParkCount;
}

// Empty when the current level has no row or its row carries no count. levelUp tests for presence,
// not for the number.
std::optional<int> GameScene::hasNewParking() const {
    const StageAttrMeta::Row* row = StageAttrMeta::get().find(m_player->m_legion->level);
    return row ? row->parkingCount : std::nullopt;
}

std::optional<int> GameScene::hasNewLimitCount() const {
    const StageAttrMeta::Row* row = StageAttrMeta::get().find(m_player->m_legion->level);
    return row ? row->limitCount : std::nullopt;
}

// Ids run from 1, so id 3 is entry 2. Id 0 or one past the end gives null, which callers have to
// test.
Ref<ParkingSlot> GameScene::parkingSlot(int parkingID) const {
    if (parkingID < 1 || parkingID > static_cast<int>(m_parkingList.size())) {
        return nullptr;
    }
    return m_parkingList[parkingID - 1];
}

void GameScene::resetParking(std::optional<bool> hasNewParking) {
    for (const Ref<ParkingSlot>& slot : m_parkingList) {
        if (slot->alive()) {
            slot->removeFromParent();
        }
    }
    // The shadows of boxes still dropping mark the old places.
    for (const auto& [parkingID, shadow] : m_bottomShadows) {
        if (shadow->alive()) {
            shadow->removeFromParent();
        }
    }
    m_bottomShadows.clear();
    updateParkingCount();

    const LegionData& legion = *m_player->m_legion;
    // Serves just to measure the image for the layout and is not added to a node.
    auto probe = Sprite::create(kParkingImage);
    const Size slotSize = probe->getContentSize();
    ParkingLayoutInput in;
    in.parkingCount = m_parkingCount;
    in.videoParkCount = legion.videoParkCount;
    in.isVip = m_isVip;
    in.hasNewParking = hasNewParking.value_or(false);
    in.visibleWidth = visible().width;
    in.slotWidth = slotSize.width;
    in.slotHeight = slotSize.height;
    in.midHeight = m_midHeight;
    const ParkingLayout layout = ParkingLayout::compute(in);

    // createParking appends to this list, so it must be empty before the loop; otherwise the
    // removed slots would keep the low ids.
    m_parkingList.clear();
    m_hasThreeRolParking = layout.hasThreeRolParking;
    std::optional<int> newSlot;
    for (const ParkingSlotInfo& info : layout.slots) {
        if (info.isNewParking) {
            newSlot = info.parkingID;
        }
        createParking(info);
    }

    // In three columns the new slot must be free for its flag: what stands there moves to an empty one.
    if (newSlot && m_hasThreeRolParking) {
        // With no empty slot the car or box stays where it is.
        if (std::optional<int> empty = getEmptyParkingSpace()) {
            auto stop = legion.stopCars.find(*newSlot);
            auto box = legion.giftBoxs.find(*newSlot);
            if (stop != legion.stopCars.end()) {
                // Read before the removal, because stop points into the map of parked cars and may
                // not outlive it. The box below is copied for the same reason.
                const int carID = stop->second.carID;
                removeStopCar(*newSlot);
                addStopCar(carID, *empty);
            } else if (box != legion.giftBoxs.end()) {
                const GiftBoxData data = box->second;
                removeGiftBox(*newSlot);
                addGiftBox(data.carID, *empty, data.type, true);
            }
        }
    }
}

void GameScene::createParking(const ParkingSlotInfo& info) {
    Ref<ParkingSlot> slot = ParkingSlot::create(kParkingImage);
    slot->m_parkingID = info.parkingID;
    // A slot starts as empty, and the two lookups below correct that. The search for an empty
    // place after a rebuild needs the flag to be right.
    slot->m_isEmpty = true;
    m_parkingLayer->addChild(*slot, 0);
    slot->setAnchorPoint(0.5, 0.75);
    slot->setPosition(info.x, info.y);
    slot->setScale(info.parkingScale);
    // A plus sign is not a usable slot yet, so it is not remembered for the flag.
    if (info.isNewParking && !info.isPlusSign) {
        m_newParkingID = info.parkingID;
    }
    if (auto car = m_stopCars.find(info.parkingID); car != m_stopCars.end()) {
        slot->m_isEmpty = false;
        car->second->updateUI(info.x, info.y);
    }
    if (auto box = m_giftBoxs.find(info.parkingID); box != m_giftBoxs.end() && box->second->alive()) {
        slot->m_isEmpty = false;
        // A box still dropping would otherwise go on moving toward its old place after being set
        // on the new one.
        stopAllActions(*box->second);
        box->second->setPosition(info.x, info.y);
    }
    if (info.isVipParking) {
        slot->setImage(kVipImage);
    }
    if (info.isPlusSign) {
        slot->setImage(kPlusImage);
        slot->setScale(info.parkingScale);
        slot->m_isPlusSign = true;
        auto touch = TouchRecord::create();
        std::weak_ptr<Node> weak = weak_from_this();
        // The plus sign takes no touch until newbieGuide is set; a missing entry reads as false.
        // The scene is held weakly because the callback may come after it is gone.
        touch->onBegan = [weak](TouchRecord&, const Vec&) {
            Ref<Node> scene = weak.lock();
            return scene && scene->alive() && Player::instance().m_legion->guide["newbieGuide"];
        };
        touch->onEnded = [weak](TouchRecord&, const Vec&) {
            if (auto scene = std::dynamic_pointer_cast<GameScene>(weak.lock()); scene && scene->alive()) {
                scene->openDialog("CreateParkingDialog");
            }
        };
        setTouch(*slot, touch);
    }
    m_parkingList.push_back(slot);
}

void GameScene::showNewParkingFlag() {
    if (!m_newParkingID) {
        return;
    }
    Ref<ParkingSlot> slot = parkingSlot(*m_newParkingID);
    // Cleared before the slot is checked, so a new slot gets one attempt at a flag even if it has
    // gone meanwhile.
    m_newParkingID.reset();
    if (!slot || !slot->alive()) {
        return;
    }
    const double k = slot->getScale();
    const XY at = slot->getPosition();
    auto flag = Sprite::create(kFlagImage);
    flag->setAnchorPoint(0.5, 0);
    flag->setScale(k);
    flag->setPosition(at.x, at.y - 5);
    m_node->addChild(*flag, 4);
    // Builds a fresh sequence per call, so the flag and the slot each run their own. From a slot
    // scale of 0.8 it goes to 0.9 and back twice, in 0.5 seconds.
    auto bounce = [k] {
        return Sequence(ScaleTo(0.15, k + 0.1, "QuarticOut"), ScaleTo(0.1, k, "QuarticIn"),
                        ScaleTo(0.15, k + 0.1, "QuarticOut"), ScaleTo(0.1, k, "QuarticIn"));
    };
    runAction(*flag, bounce());
    runAction(*slot, bounce());
    // Waits 1 second, past the end of the 0.5-second bounce, so that the two sequences do not set
    // the flag's scale at the same time.
    runAction(*flag, Sequence(DelayTime(1), ScaleTo(0.3, 0.1, "SineOut"), RemoveAction()));
}

// On equal car ids the first one met stays. With no parked car parkingID keeps its starting value,
// which is why the caller tests it.
GameScene::LowestCar GameScene::findLowestCarID() const {
    LowestCar lowest;
    for (const auto& [parkingID, car] : m_stopCars) {
        if (car->m_carID < lowest.carID) {
            lowest.carID = car->m_carID;
            lowest.parkingID = parkingID;
        }
    }
    return lowest;
}

void GameScene::removeVipParking() {
    LegionData& legion = *m_player->m_legion;
    // The count without VIP: 8 by level and 1 by video leave ids 1 to 9, and what stands on 10 or
    // above must move.
    const int remaining = getLevelParkingCount() + legion.videoParkCount;
    // The ids are gathered first because settling adds and removes parked cars and boxes, which
    // must not happen while their maps are being walked.
    std::vector<int> boxes;
    std::vector<int> cars;
    for (const auto& [id, box] : legion.giftBoxs) {
        if (id > remaining) {
            boxes.push_back(id);
        }
    }
    for (const auto& [id, stop] : legion.stopCars) {
        if (id > remaining) {
            cars.push_back(id);
        }
    }
    auto placeCar = [&](int from, int to) {
        const StopCarData stop = legion.stopCars.at(from);
        // The run record is copied before the parked car is removed. A car that was out is then
        // passed to addRunCar under its new slot, with its old x and y.
        std::optional<RunCarData> run;
        if (auto it = legion.runCars.find(from); it != legion.runCars.end()) {
            run = it->second;
        }
        removeStopCar(from);
        addStopCar(stop.carID, to);
        if (run) {
            RunCarInfo info;
            info.carID = stop.carID;
            info.parkingID = to;
            info.x = run->x;
            info.y = run->y;
            addRunCar(info);
            refreshCarState(to);
        }
    };
    auto placeBox = [&](int from, int to) {
        const GiftBoxData box = legion.giftBoxs.at(from);
        removeGiftBox(from);
        addGiftBox(box.carID, to, box.type, true);
    };
    // Tries three ways in turn: an empty slot that stays, the place of the lowest parked car if
    // this one is higher, and last a reward car.
    auto settle = [&](int from, bool isBox) {
        const int carID = isBox ? legion.giftBoxs.at(from).carID : legion.stopCars.at(from).carID;
        std::optional<int> empty = getEmptyParkingSpace();
        // An empty slot beyond remaining is no use, as it is about to go. It also rules out the
        // replacement below, so the item becomes a reward car.
        if (empty && *empty <= remaining) {
            isBox ? placeBox(from, *empty) : placeCar(from, *empty);
            return;
        }
        if (!empty && carID != 1) {
            // Car 7 may take the place of a car 3, but another car 3 may not, since the comparison
            // is strict.
            const LowestCar lowest = findLowestCarID();
            // Never a victim on a slot that goes away.
            if (lowest.parkingID && *lowest.parkingID <= remaining && carID > lowest.carID) {
                // The car is taken off the track while its run is still filed under the old slot.
                if (!isBox) {
                    removeRunCar(from);
                }
                removeStopCar(*lowest.parkingID);
                isBox ? placeBox(from, *lowest.parkingID) : placeCar(from, *lowest.parkingID);
                return;
            }
        }
        // An item that finds no place waits as a reward car instead of being lost.
        isBox ? removeGiftBox(from) : removeStopCar(from);
        legion.addRewardCar(carID, "colorBox", true);
    };
    // Boxes go before cars and so get the free slots first. The count test skips ids no longer
    // there, for which at() in settle would throw.
    for (int id : boxes) {
        if (legion.giftBoxs.count(id)) {
            settle(id, true);
        }
    }
    for (int id : cars) {
        if (legion.stopCars.count(id)) {
            settle(id, false);
        }
    }
    // The highest ids are at the back, so popping there keeps the lower ids valid. It comes after
    // settling, which still works with these slots.
    while (static_cast<int>(m_parkingList.size()) > remaining) {
        if (m_parkingList.back()->alive()) {
            m_parkingList.back()->removeFromParent();
        }
        m_parkingList.pop_back();
    }
    // What found no place waits for the next free slot.
    checkRewardCar();
}

// With 10 cars out and a level limit of 8 it takes two rounds, each bringing back the lowest car
// id still on the track. An id of 1000 or more is not picked, and a round that finds none ends the
// loop.
void GameScene::removeVipLimit() {
    const int k = getRunCarCount();
    const int m = getLevelLimitCount();
    for (int i = 0; i < k - m; ++i) {
        std::optional<int> lowestSlot;
        int lowestID = 1000;
        for (const auto& [parkingID, car] : m_runCars) {
            if (car->m_carID < lowestID) {
                lowestID = car->m_carID;
                lowestSlot = parkingID;
            }
        }
        if (!lowestSlot) {
            break;
        }
        removeRunCar(*lowestSlot);
        // removeRunCar makes no call to the parked car, so its state is updated here.
        refreshCarState(*lowestSlot);
    }
}

void GameScene::refreshCarState(int parkingID) {
    if (auto car = m_stopCars.find(parkingID); car != m_stopCars.end()) {
        car->second->updateCarState();
    }
}

}  // namespace cm

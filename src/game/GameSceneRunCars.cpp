// The ordinary cars on the track: restoring them, sending a parked car out and
// taking it back, the run limit with its start arrows and label, the full-track
// bonus and the total gold reward ratio.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/MathExt.h"
#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "player/Metadata/ArgsMeta.h"
#include "player/Metadata/Metadata.h"
#include "player/Metadata/ShopMeta.h"
#include "player/Metadata/StageAttrMeta.h"
#include "player/Player.h"

namespace cm {

namespace {

// Runs the cars that leave their slots for the track. The legion holds the records, and m_runCars,
// keyed by parking id, holds the cars on the scene with m_runCarCount beside it; addRunCar and
// removeRunCar change both sides, createRunCar just the scene's. After a change the full-track
// flag is worked out first, because the gold ratio reads it, and then the gold, arrows and label
// are refreshed. resetStartArea must have made the arrow node before createStartArrow can add to
// it.
constexpr const char* kArrowEmpty = "GameScene/arrow_empty.png";
constexpr const char* kArrowFill = "GameScene/arrow_fill.png";
// The full-track bonus counts from this run limit on.
constexpr int kFillLimitBuffFrom = 6;

}  // namespace

void GameScene::initStartRect() {
    m_startRect = startRect();
}

// Needs the grid to be built, since a record whose slot is not found is skipped. It uses
// createRunCar because the records already exist, so the limit, the effect and the guide steps of
// addRunCar do not apply.
void GameScene::setupRunCars() {
    for (const auto& [parkingID, run] : m_player->m_legion->runCars) {
        Ref<ParkingSlot> slot = parkingSlot(parkingID);
        if (!slot || slot->m_isPlusSign) {
            continue;
        }
        RunCarInfo info;
        info.carID = run.carID;
        info.parkingID = parkingID;
        info.x = run.x;
        info.y = run.y;
        createRunCar(info);
    }
    checkLimitBuff();
    updatePerSecondGold();
    updateStartArrow();
    updateAttrTab();
}

void GameScene::createRunCar(const RunCarInfo& info) {
    // Without a parking id the car is filed under 0, which is below the slot ids.
    const int parkingID = info.parkingID.value_or(0);
    if (auto old = m_runCars.find(parkingID); old != m_runCars.end()) {
        // One car per slot: a second one would run unseen by the maps.
        old->second->destroy();
        --m_runCarCount;
    }
    m_runCars[parkingID] = RunCar::create(*this, info);
    ++m_runCarCount;
}

void GameScene::addRunCar(const RunCarInfo& info) {
    // While one of these two guide steps is showing, the request is dropped without a tip.
    if (m_showingGuideId && (*m_showingGuideId == 2001 || *m_showingGuideId == 6001)) {
        return;
    }
    if (m_runCarCount >= m_limitCount) {
        if (const std::string* text = Metadata::instance().text("noLimit")) {
            showTips(*text);
        }
        return;
    }
    LegionData& legion = *m_player->m_legion;
    // The legion must accept the car first; if it refuses, or no slot is given, the scene stays
    // unchanged.
    if (!info.parkingID || !legion.addRunCar(info.carID, *info.parkingID, info.x, info.y)) {
        return;
    }
    createRunCar(info);
    showAddRuncarEffect(info);
    checkLimitBuff();
    updatePerSecondGold();
    updateStartArrow();
    updateAttrTab();
    updateGold();

    // One branch is taken per car sent out: takeOff1 while it is unset, then takeOff2 together
    // with newbieGuide, and after these the two showing steps. An empty m_showingGuideId equals
    // neither number.
    if (!legion.guide["takeOff1"]) {
        legion.setGuide("takeOff1");
    } else if (!legion.guide["takeOff2"]) {
        legion.setGuide("takeOff2");
        legion.setGuide("newbieGuide");
    } else if (m_showingGuideId == 8001) {
        legion.setGuide("takeOff");
    } else if (m_showingGuideId == 9001) {
        GuideManager::instance().removeFinger();
    }
}

// A slot with no car out changes nothing. The legion's record goes before the car on the scene.
void GameScene::removeRunCar(int parkingID) {
    auto it = m_runCars.find(parkingID);
    if (it == m_runCars.end()) {
        return;
    }
    m_player->m_legion->costRunCar(parkingID);
    --m_runCarCount;
    // The map lets go first, so that nothing reaches the car after this frame's step.
    std::shared_ptr<RunCar> car = std::move(it->second);
    m_runCars.erase(it);
    car->destroy();
    m_hasFillLimitBuff = false;
    checkLimitBuff();
    updateGold();
    updatePerSecondGold();
    updateStartArrow();
    updateAttrTab();
}

// Counts the legion's records, not the cars on the scene. The two can differ, as setupRunCars
// skips records without a usable slot.
int GameScene::getRunCarCount() const {
    return static_cast<int>(m_player->m_legion->runCars.size());
}

int GameScene::getLevelLimitCount() const {
    return StageAttrMeta::get().limitCount(m_player->m_legion->level).value_or(0);
}

void GameScene::updateLimitCount() {
    m_limitCount = getLevelLimitCount() + (m_isVip ? ShopMeta::get().vipAttr().vipLimitCount : 0);
    // A new limit alone can end or start the bonus: 6 cars of 6 are a full track, 6 of 7 are not.
    checkLimitBuff();
}

void GameScene::checkLimitBuff() {
    // A limit of 5 with 5 cars gives no bonus, 6 with 6 does. The test is for equality, so 7 cars
    // on a limit lowered to 6 do not count as full.
    m_hasFillLimitBuff = m_limitCount >= kFillLimitBuffFrom && m_runCarCount == m_limitCount;
    updateAttrTab();
    updatePerSecondGold();
}

// The parts are added, not multiplied: equips of 0.1 and 0.2 with a VIP ratio of 0.5 give 0.8. The
// base of 1 is not included; checkOfflineReward adds it itself.
double GameScene::getTotalGoldRewardRatio() const {
    double ratio = 0;
    for (const auto& [key, equip] : m_player->m_legion->trackEquips) {
        ratio += equip.goldRewardRatio;
    }
    if (m_isVip) {
        ratio += ShopMeta::get().vipAttr().goldRewardRatio;
    }
    if (m_hasFillLimitBuff) {
        ratio += ArgsMeta::get().limitGoldRatio;
    }
    return ratio;
}

void GameScene::updateCarsSpeed() {
    for (auto& [parkingID, car] : m_runCars) {
        car->updateSpeed();
    }
}

// ---- Start arrows and the run-limit label

void GameScene::resetStartArea() {
    if (!m_arrowNode || !m_arrowNode->alive()) {
        m_arrowNode = Node::create();
        m_parkingLayer->addChild(*m_arrowNode);
    } else {
        m_arrowNode->removeAllChildren();
    }
    // The limit must be fresh before the loop, which makes one arrow per place. The cleared list
    // keeps updateStartArrow from reaching arrows just removed.
    updateLimitCount();
    m_startArrowList.clear();
    for (int i = 1; i <= m_limitCount; ++i) {
        createStartArrow(i);
    }
    // Centres the column on the middle height at 15 per arrow: a limit of 8 gives (120 + 7.5) / 2
    // = 63.75 below it. The label goes another 15 lower.
    const double y = m_midHeight - (m_limitCount * 15 + 7.5) / 2;
    m_arrowNode->setPosition(m_rightX, y);
    m_limitLabel->setPosition(m_rightX, y - 15);
    updateStartArrow();
}

void GameScene::createStartArrow(int index) {
    auto arrow = Sprite::create(kArrowEmpty);
    arrow->setScale(0.5);
    arrow->setAnchorPoint(0.5, 0);
    // The index counts from 1, so the first arrow sits at 0. Each step is half the image height
    // less 11, which makes neighbours overlap; an image 52 high would give a step of 15.
    arrow->setPosition(0, (index - 1) * (arrow->getContentSize().height * 0.5 - 11));
    m_arrowNode->addChild(*arrow);
    m_startArrowList.push_back(arrow);
}

void GameScene::updateStartArrow() {
    // After the limit drops there may be more cars than arrows, so the fill stops at the limit.
    // The label still shows the true count, such as 9/8.
    const int filled = std::min(m_runCarCount, m_limitCount);
    for (size_t i = 0; i < m_startArrowList.size(); ++i) {
        m_startArrowList[i]->setImage(static_cast<int>(i) < filled ? kArrowFill : kArrowEmpty);
    }
    m_limitLabel->setString(Value(std::to_string(m_runCarCount) + "/" + std::to_string(m_limitCount)));
}

void GameScene::showAddRuncarEffect(const RunCarInfo& info) {
    const double y = info.y.value_or(m_midHeight);
    auto glow = Sprite::create("GameScene/bright2.png");
    glow->setOpacity(50);
    glow->setColor(0, 255, 255);
    glow->setScale(0.1);
    glow->setPosition(m_rightX, y);
    m_parkingLayer->addChild(*glow);
    runAction(*glow, Sequence(ScaleTo(0.5, 0.2, "SineInOut"), RemoveAction()));
    for (int i = 0; i < 30; ++i) {
        auto star = Sprite::create("GameScene/star2.png");
        // Draws 1 to 29 tint the star cyan, 30 to 59 pink, and 60 to 100 leave the image's own
        // colour.
        const int draw = mathx::randomInt(1, 100);
        if (draw < 30) {
            star->setColor(0, mathx::randomInt(200, 255), mathx::randomInt(200, 255));
        } else if (draw < 60) {
            star->setColor(255, 100, mathx::randomInt(100, 200));
        }
        star->setPosition(m_rightX, y);
        m_parkingLayer->addChild(*star);
        // Whole degrees are turned into radians for cos and sin, so 90 becomes pi / 2 and sends
        // the star straight along y. After 0.7 seconds the star removes itself.
        const double angle = mathx::randomInt(1, 360) * std::numbers::pi / 180;
        const double distance = mathx::randomInt(30, 100);
        runAction(
            *star,
            Sequence(Spawn(MoveBy(0.7, distance * std::cos(angle), distance * std::sin(angle), "CircleOut"),
                           ScaleTo(0.7, 0.1, "CircleOut")),
                     RemoveAction()));
    }
}

}  // namespace cm

// The prestige cars on the main screen: restoring them at start, the fly-in of
// a newly unlocked one, feeding their skills the row of their skill level, and
// the phantom cars the Phantom skill splits into.

#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "game/GameScene.h"
#include "game/Phantom.h"
#include "player/Metadata/CarListMeta.h"
#include "player/Metadata/PrestigeCarLevelMeta.h"
#include "player/Player.h"

namespace cm {

namespace {

// Keeps two sets of cars that stand on no parking slot: m_prestigeCars by car id and m_phantoms by
// key. A prestige car is made at the start from the legion's data, or at the end of a fly-in, and
// gets its skill attributes right after. m_phantomCount is kept beside the phantom map, and when
// it falls to 0 the skill's cool-down is reset on the prestige car that owns it.
constexpr int kFlyInZOrder = 99;

}  // namespace

void GameScene::setupPrestigeCars(std::optional<int> notCreateCarID) {
    // A copy: making a car may write its record's position.
    const std::map<int, PrestigeCarData> prestigeCars = m_player->m_legion->prestigeCars;
    for (const auto& [carID, data] : prestigeCars) {
        if (notCreateCarID && carID == *notCreateCarID) {
            continue;
        }
        RunCarInfo info;
        info.carID = carID;
        // A record without a position puts the car at the point where a fly-in ends; x and y fall
        // back separately.
        info.x = data.x.value_or(m_rightX);
        info.y = data.y.value_or(m_midHeight);
        m_prestigeCars[carID] = RunCar::create(*this, info);
        // Has to follow the map entry, because updateSkillAttr looks the car up in m_prestigeCars.
        updateSkillAttr(carID);
    }
}

// Needs the legion's record, the car on the scene, its skill and a table row with a skill id; if
// one is missing nothing happens. With no row for the skill level the attributes stay as they
// were.
void GameScene::updateSkillAttr(int carID) {
    const LegionData& legion = *m_player->m_legion;
    auto data = legion.prestigeCars.find(carID);
    auto car = m_prestigeCars.find(carID);
    const CarListMeta::Row* row = CarListMeta::get().find(carID);
    if (data == legion.prestigeCars.end() || car == m_prestigeCars.end() || !car->second->m_skill || !row ||
        !row->skillID) {
        return;
    }
    if (const SkillAttr* attr = PrestigeCarLevelMeta::get().find(*row->skillID, data->second.skillLevel)) {
        car->second->m_skill->updateSkillAttr(*attr);
    }
}

void GameScene::showUnlockPrestigeCar(const UnlockPrestigeInfo& info) {
    closeAllDialog();
    const CarListMeta::Row* row = CarListMeta::get().find(info.prestigeCarID);
    Ref<Sprite> sprite = Sprite::create("GameScene/Car/" + (row ? row->runImage : std::string()) + ".png");
    sprite->setPosition(info.startPos.x, info.startPos.y);
    m_node->addChild(*sprite, kFlyInZOrder);
    const double scale = row && row->runCarScale > 0 ? row->runCarScale : RunCar::kDefaultRunCarScale;
    const int carID = info.prestigeCarID;
    std::weak_ptr<Node> weakScene = weak_from_this();
    std::weak_ptr<Node> weakSprite = sprite;
    // The real car replaces the sprite after 0.1 + 0.3 + 0.1 + 0.6 + 0.2 = 1.3 seconds. Scene and
    // sprite may be gone by then, so both are held weakly; a strong reference to the sprite inside
    // its own action could also keep it alive.
    runAction(*sprite, Sequence(DelayTime(0.1), ScaleTo(0.3, scale, "SineInOut"), DelayTime(0.1),
                                MoveTo(0.6, m_rightX, m_midHeight, "CubicInOut"), DelayTime(0.2),
                                CallFunc([weakScene, weakSprite, carID] {
                                    if (Ref<Node> flown = weakSprite.lock(); flown && flown->alive()) {
                                        flown->removeFromParent();
                                    }
                                    auto self = std::dynamic_pointer_cast<GameScene>(weakScene.lock());
                                    if (!self || !self->alive()) {
                                        return;
                                    }
                                    RunCarInfo car;
                                    car.carID = carID;
                                    // The car starts exactly where the sprite landed, so the
                                    // exchange shows no jump.
                                    car.x = self->m_rightX;
                                    car.y = self->m_midHeight;
                                    car.isFirstUnlock = true;
                                    if (auto old = self->m_prestigeCars.find(carID);
                                        old != self->m_prestigeCars.end()) {
                                        // One car per id: a second one would run unseen by the map.
                                        old->second->destroy();
                                    }
                                    self->m_prestigeCars[carID] = RunCar::create(*self, car);
                                    self->updateSkillAttr(carID);
                                    self->setupGiftBoxs();
                                    self->updatePerSecondGold();
                                })));
}

void GameScene::createPhantom(const RunCarInfo& info) {
    RunCarInfo phantom = info;
    phantom.isPhantom = true;
    // A phantom under the same key is replaced. The count goes down for the old one and up for the
    // new: 3, 2, 3.
    if (auto old = m_phantoms.find(info.key); old != m_phantoms.end()) {
        old->second->destroy();
        --m_phantomCount;
    }
    m_phantoms[info.key] = RunCar::create(*this, phantom);
    ++m_phantomCount;
}

void GameScene::removePhantom(const std::string& key) {
    auto it = m_phantoms.find(key);
    // An unknown key or a phantom already dead is left alone, so the count is not lowered for it.
    if (it == m_phantoms.end() || it->second->m_isDead) {
        return;
    }
    it->second->destroy();
    m_phantoms.erase(it);
    --m_phantomCount;
    // While other phantoms remain the cool-down is not touched; the last one to go resets it.
    if (m_phantomCount > 0) {
        return;
    }
    // The fallback car may not be unlocked.
    auto car = m_prestigeCars.find(CarListMeta::get().phantomCarID());
    if (car == m_prestigeCars.end() || !car->second->m_skill) {
        return;
    }
    // The car found may carry another skill, in which case the cast gives null and nothing is
    // reset.
    if (auto* phantom = dynamic_cast<Phantom*>(car->second->m_skill.get())) {
        phantom->resetSkillCD();
    }
}

}  // namespace cm

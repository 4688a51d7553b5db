// The main screen's side of a level-up: the dialog that waits for a
// car-unlocked dialog, the grid and track places that grow, the reward icons
// that fly when the dialog closes; with the ad cool-downs, the opening level of
// a feature and the banner's visibility around dialogs.

#include <fmt/format.h>

#include "core/BridgeNames.h"
#include "core/Log.h"
#include "core/NativeCall.h"
#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "player/Metadata/GuideMeta.h"
#include "player/Metadata/StageAttrMeta.h"
#include "player/Player.h"
#include "screen/Dialog.h"

namespace cm {

namespace {

// Refreshes the scene for a new level and keeps the small timers and switches that go with it.
// levelUp works from the legion's current level, so that has to be raised before the call. Its
// grid rebuild may leave the id of a new slot in m_newParkingID, which showLevelUpReward later
// reads to aim an icon. Ad cool-downs are seconds left per point id, set by resetAdsCD and counted
// down by updateAdsCD.
constexpr const char* kLevelUpTimer = "openLevelUpDialog";

}  // namespace

// A tick that finds UnlockCar open returns and leaves the timer for the next try 0.1 seconds
// later. The tick that gets through removes the timer by name first, so LevelUp opens once.
void GameScene::openLevelUpDialog() {
    setTimer(
        0.1,
        [](SceneNode& scene) {
            auto& self = static_cast<GameScene&>(scene);
            if (self.getDialog("UnlockCar")) {
                return;
            }
            self.m_timer->removeTimer(std::string(kLevelUpTimer));
            self.hideBanner();
            DialogInfo info;
            info.parking = self.hasNewParking();
            info.carLimit = self.hasNewLimitCount();
            self.openDialog("LevelUp", info);
        },
        kLevelUpTimer, 0);
}

void GameScene::levelUp() {
    const bool addsParking = hasNewParking().has_value();
    const GuideMeta::Row* step = m_showingGuideId ? GuideMeta::get().find(*m_showingGuideId) : nullptr;
    if (addsParking && step && step->name == "vip") {
        GuideManager::instance().removeFinger();
    }
    checkPrestigeGuide();
    checkVipGuide();
    updateLevel();
    updateExpBar();
    // A level without a new limit keeps its arrows. The grid below is rebuilt on each level-up,
    // with or without a new slot.
    if (hasNewLimitCount()) {
        resetStartArea();
    }
    resetParking(addsParking);
    if (Ref<Node> vipTab = m_node->child("vipTab"); vipTab && !vipTab->isVisible()) {
        updateVipTab();
    }
    // Does nothing when the star's timer is already armed or the level is too low, so it can run
    // at each level.
    setUpLuckyStar();
}

// Leaves the tab hidden at the right edge, scaled by width: 1.5 times the design width gives scale
// 1.5. levelUp calls it just for a hidden tab, as it would hide a visible one.
void GameScene::updateVipTab() {
    Ref<Node> vipTab = m_node->child("vipTab");
    const double w = visible().width;
    vipTab->setPositionX(w);
    vipTab->setScale(w / kDesignWidth);
    vipTab->setVisible(false);
}

void GameScene::showLevelUpReward(const LevelUpRewardInfo& info) {
    // The id is read but not cleared here. showNewParkingFlag clears it, so this must run before
    // that.
    if (info.parkingReward && m_newParkingID) {
        if (Ref<ParkingSlot> slot = parkingSlot(*m_newParkingID)) {
            showIconMoveAction("GameScene/levelUp_parkingSpace.png", info.leftPos, slot->getPosition(), 0.5,
                               0.2);
        }
    }
    if (info.carLimitReward) {
        showIconMoveAction("GameScene/levelUp_limit.png", info.rightPos, XY{m_rightX, m_midHeight}, 0.5, 0.2);
    }
    if (info.goldReward) {
        showIconMoveAction("GameScene/gold.png", info.leftPos, m_node->child("goldNode")->getPosition(), 1,
                           0.5);
    }
    if (info.diamondReward) {
        // The button sits inside shopNode, so its own position would be relative to that node; the
        // flight needs world coordinates.
        Ref<Node> shopBtn = m_node->child("shopNode")->child("shopBtn");
        showIconMoveAction("GameScene/diamond.png", info.rightPos, shopBtn->convertToWorldSpace(), 1, 0.5);
    }
}

// The icon starts at scale 0 and so stays unseen for the first 0.5 seconds. It grows, flies and
// removes itself after 0.5 + 0.2 + 0.1 + 0.6 + 0.5 = 1.9 seconds.
void GameScene::showIconMoveAction(const std::string& image, XY startPos, XY endPos, double startScale,
                                   double endScale) {
    auto icon = Sprite::create(image);
    icon->setPosition(startPos.x, startPos.y);
    icon->setScale(0);
    m_carLayer->addChild(*icon, 99);
    runAction(*icon,
              Sequence(DelayTime(0.5), ScaleTo(0.2, startScale, "SineInOut"), DelayTime(0.1),
                       Spawn(MoveTo(0.6, endPos.x, endPos.y, "SineOut"), ScaleTo(0.6, endScale, "SineOut")),
                       DelayTime(0.5), RemoveAction()));
}

// ---- Ad cool-downs, feature levels, banner

void GameScene::resetAdsCD(const std::string& pointID, double cd) {
    print(fmt::format("resetAdsCD {} {}", pointID, cd));
    m_adsCD[pointID] = cd;
}

void GameScene::updateAdsCD(float delta) {
    for (auto& [key, value] : m_adsCD) {
        if (value > 0) {
            value -= delta;
            if (value <= 0) {
                // With 0.01 left and a delta of 0.016 the value falls to -0.006 and is set to 0.
                // The test above then skips it, so the shop is refreshed once per cool-down.
                value = 0;
                // The offer comes back in an open shop.
                if (Ref<Dialog> shop = getDialog("Shop")) {
                    shop->updateUI();
                }
            }
        }
    }
}

int GameScene::getFuncOpenLevel(const std::string& func) const {
    return StageAttrMeta::get().openLevel(func);
}

void GameScene::showBanner() {
    NativeCall::call(bridge::kSetBottomAdVisible, {Value(1.0)});
}

void GameScene::hideBanner() {
    NativeCall::call(bridge::kSetBottomAdVisible, {Value(0.0)});
}

}  // namespace cm

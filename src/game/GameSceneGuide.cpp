// The tutorial state the main screen keeps for the cars, the buy button and the
// dialogs: whether the player is handling the screen, and for how long after.

#include "core/Setting.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"

namespace cm {

namespace {

constexpr const char* kTakeOffTimer = "updateHandleState_takeOff";
constexpr const char* kMergeCarTimer = "updateHandleState_mergeCar";

double noOperateTime(std::string_view block) {
    return g_setting().sdkValue(block, "no_operate_time").numberOr(10);
}

}  // namespace

void GameScene::updateHandleState(bool state, bool isMoveStopCar) {
    m_timer->removeTimer(std::string(kTakeOffTimer));
    m_timer->removeTimer(std::string(kMergeCarTimer));
    if (state) {
        m_isHandling.takeOff = true;
        m_isHandling.mergeCar = true;
        if (!isMoveStopCar && (m_showingGuideId == 8001 || m_showingGuideId == 9001)) {
            GuideManager::instance().removeFinger();
        }
        return;
    }
    setTimer(
        noOperateTime("guide_takeOff"),
        [](SceneNode& scene) { static_cast<GameScene&>(scene).m_isHandling.takeOff = false; }, kTakeOffTimer);
    setTimer(
        noOperateTime("guide_mergeCar"),
        [](SceneNode& scene) { static_cast<GameScene&>(scene).m_isHandling.mergeCar = false; },
        kMergeCarTimer);
}

}  // namespace cm

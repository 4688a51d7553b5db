// The tutorial on the main screen: the finish listeners that carry the newbie
// chain on, the idle hints' clock, the promotion guides, and the handling state
// the cars and dialogs report to.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/Setting.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "player/Metadata/GuideMeta.h"
#include "player/Player.h"

namespace cm {

namespace {

constexpr const char* kTakeOffTimer = "updateHandleState_takeOff";
constexpr const char* kMergeCarTimer = "updateHandleState_mergeCar";
constexpr const char* kFlyGuideTimer = "flyGuide";
// The flag's name is appended, as in legion_finishGuide_buyCar.
constexpr const char* kFinishEvent = "legion_finishGuide_";

// Every flag of a new record, so that a record saved before a flag existed still listens to it.
constexpr std::array kGuideFlags = {"newbieGuide", "buyCar",         "mergeCar1", "unlockCar", "levelUp",
                                    "takeOff1",    "showFinishTips", "speedBuff", "openBox",   "mergeCar2",
                                    "takeOff2",    "takeOff",        "mergeCar",  "vip",       "prestige1",
                                    "prestige2",   "golddenPig"};
constexpr int kVipGridSize = 9;

// Reads a value from the settings and takes the fallback when it holds no number.
double guideParam(std::string_view block, std::string_view key, double fallback) {
    return g_setting().sdkValue(block, key).numberOr(fallback);
}

double noOperateTime(std::string_view block) {
    return guideParam(block, "no_operate_time", 10);
}

double triggerLimit(std::string_view block) {
    return guideParam(block, "trigger_limit_number", 999);
}

}  // namespace

// Listens to the finish event of every known flag, then starts the chain. Saved flags outside the
// fixed list are added once each, since a flag listed twice would run onFinishGuide twice for one
// event.
void GameScene::initGuide() {
    std::vector<std::string> flags(kGuideFlags.begin(), kGuideFlags.end());
    for (const auto& [flag, done] : m_player->m_legion->guide) {
        if (std::find(flags.begin(), flags.end(), flag) == flags.end()) {
            flags.push_back(flag);
        }
    }
    for (const std::string& flag : flags) {
        addListener(kFinishEvent + flag, [flag](SceneNode& scene, const EventArgs&) {
            static_cast<GameScene&>(scene).onFinishGuide(flag);
        });
    }
    // Comes last, so that the listeners stand before the first step is shown.
    checkGuide();
}

// Moves on only when the finished flag belongs to the step on show. If buyCar finishes while
// another step is showing, the finger stays and nothing advances.
void GameScene::onFinishGuide(const std::string& flag) {
    const GuideMeta::Row* step = m_showingGuideId ? GuideMeta::get().find(*m_showingGuideId) : nullptr;
    if (step && step->name == flag) {
        // At level 2 the level-up dialog follows the unlock notice and carries the chain on itself.
        if (flag != "unlockCar" || m_player->m_legion->level != 2) {
            GuideManager::instance().removeFinger();
            checkGuide();
        }
    } else if ((flag == "prestige1" || flag == "prestige2") && step && step->name == "prestige") {
        GuideManager::instance().removeFinger();
        checkGuide();
    }
    if (flag == "newbieGuide") {
        // checkShowBanner refuses while the tutorial is unfinished, so it is asked again at this
        // point.
        checkShowBanner();
    }
}

void GameScene::checkGuide() {
    LegionData& legion = *m_player->m_legion;
    // A record that has ever followed a merge hint is past the newbie chain.
    if (legion.guide["mergeCar"] && !legion.guide["newbieGuide"]) {
        legion.guide["newbieGuide"] = true;
        legion.setDirty();
    }
    // Until the newbie chain is done, neither the idle hints nor the VIP hint is started from
    // here.
    if (!legion.guide["newbieGuide"]) {
        GuideManager::instance().showGuide(1001);
        return;
    }
    checkFlyGuide();
    checkVipGuide();
}

// Arms a one-second check that keeps running; a repeated call finds the timer and leaves it alone.
void GameScene::checkFlyGuide() {
    if (m_timer->getTimer(std::string(kFlyGuideTimer))) {
        return;
    }
    setTimer(
        1,
        [](SceneNode& screen) {
            auto& self = static_cast<GameScene&>(screen);
            LegionData& legion = *self.m_player->m_legion;
            // No hint while another step shows, during the cool-down, or when all cars are already
            // running.
            if (!legion.guide["newbieGuide"] || self.m_showingGuideId || self.m_isFlyGuideCDing ||
                self.m_totalCarCount - self.m_runCarCount <= 0) {
                return;
            }
            // Room on the track comes first: with 3 cars running of a limit of 5 and 8 owned, step
            // 8001 shows. With 5 of 5 running, step 9001 shows only if the cars number as many as
            // the parking slots.
            if (self.m_runCarCount < self.m_limitCount) {
                if (!self.m_isHandling.takeOff && legion.guideCount.takeOff < triggerLimit("guide_takeOff")) {
                    GuideManager::instance().showGuide(8001);
                }
            } else if (self.m_totalCarCount == self.m_parkingCount) {
                if (!self.m_isHandling.mergeCar &&
                    legion.guideCount.mergeCar < triggerLimit("guide_mergeCar")) {
                    GuideManager::instance().showGuide(9001);
                }
            }
        },
        kFlyGuideTimer, 0);
}

// Needs a grid of at least nine slots with none free, and no VIP. A flag missing from the record
// counts as not finished.
void GameScene::checkVipGuide() {
    const LegionData& legion = *m_player->m_legion;
    const auto vip = legion.guide.find("vip");
    if (static_cast<int>(m_parkingList.size()) >= kVipGridSize &&
        (vip == legion.guide.end() || !vip->second) && !getEmptyParkingSpace() && !m_isVip) {
        GuideManager::instance().showGuide(1101);
    }
}

void GameScene::checkPrestigeGuide() {
    LegionData& legion = *m_player->m_legion;
    // The levels are matched exactly, so a player at level 11 gets neither hint. The first also
    // requires that no prestige has been made.
    if (!legion.guide["prestige1"] && legion.level == 10 && legion.prestigeTime == 0) {
        GuideManager::instance().showGuide(1301);
    } else if (!legion.guide["prestige2"] && legion.level == 20) {
        GuideManager::instance().showGuide(1301);
    }
}

// Reports that the player has started or stopped handling cars. Starting blocks the idle hints at
// once; stopping lifts the block only after a delay, separate for each hint.
void GameScene::updateHandleState(bool state, bool isMoveStopCar) {
    // Pending releases are dropped on both paths, so the wait restarts. With the default of 10
    // seconds, stops at 0 and at 4 release the hint at 14.
    m_timer->removeTimer(std::string(kTakeOffTimer));
    m_timer->removeTimer(std::string(kMergeCarTimer));
    if (state) {
        m_isHandling.takeOff = true;
        m_isHandling.mergeCar = true;
        // Moving a parked car leaves the finger of the idle hint in place.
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

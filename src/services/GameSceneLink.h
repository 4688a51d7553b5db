#pragma once
// What the services call on the running main screen. The main screen
// implements it; g_gameScene() answers it while the main screen runs, and
// nothing during a scene switch (while the bare scene runs) or on other
// scenes, so every caller tests for null once instead of casting.

#include <string>

#include "engine/Node.h"

namespace cm {

class GameSceneLink {
public:
    virtual ~GameSceneLink() = default;

    // Pays out a video upgrade offer: the car carID + upLevel (a prestige car: upLevel levels).
    virtual void levelUpCarByAd(int carID, int upLevel, bool notCreateBox = false) = 0;
    // Sets the cool-down of pointID to cd seconds.
    virtual void resetAdsCD(const std::string& pointID, double cd) = 0;
    virtual void closeDialog(const std::string& name) = 0;
    // The delay of the next lucky-star arming, in seconds.
    virtual void setLuckyStarIntervalTime(double time) = 0;
    // The gift-box prize: ten egg boxes.
    virtual void rewardGoldEgg() = 0;
    virtual Ref<Node> showTips(const std::string& text, double delayTime = 0.5,
                               double bgHeightScale = 1.5) = 0;
};

// The running scene when it is the main screen; null otherwise.
GameSceneLink* g_gameScene();

}  // namespace cm

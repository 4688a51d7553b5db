/*
 * Turns the gold boost's remaining seconds into the panel's look: rain and stars while some are
 * left, the breathing test otherwise. Entering the screen and both record events run the same
 * redraw, which starts one set of effects and ends the other.
 */
#include "NodeUI/GoldBuffTab.h"

#include "game/GameScene.h"
#include "player/Player.h"
#include "screen/Dialog.h"
#include "services/SdkHelper.h"

namespace cm {

double GoldBuffTab::remainingTime() const {
    return legion().goldBuff.duration;
}

// Exactly 0 seconds counts as over; breathesAt() is 0 as well, so the two states meet without a
// gap.
bool GoldBuffTab::hasGoldBuff() const {
    return remainingTime() > 0;
}

void GoldBuffTab::enterScreen() {
    checkGoldBuff();
}

void GoldBuffTab::initListener() {
    for (const char* key : {"legion_updateGoldBuff", "legion_finishGuide_newbieGuide"}) {
        addListener(key,
                    [](NodeUI& self, const EventArgs&) { static_cast<GoldBuffTab&>(self).checkGoldBuff(); });
    }
}

void GoldBuffTab::checkGoldBuff() {
    if (hasGoldBuff()) {
        showGoldRainEffect();
        showStarFlyEffect();
        checkStopBreatheEffect();
    } else {
        removeGoldRainEffect();
        removeStarFlyEffect();
        checkStarBreatheEffect();
    }
}

void GoldBuffTab::onPress() {
    activateAdButton();
    SdkHelper::instance().logClickEvent("button_doubleCoins");
    if (GameScene* game = scene()) {
        game->openDialog("GoldBuff", DialogInfo{});
    }
}

}  // namespace cm

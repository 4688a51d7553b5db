/*
 * Shows the running speed boost as a multiplier icon, a countdown text and a ring with a point
 * travelling round it. The boost itself lives in the legion's speedBuff; checkSpeedBuff reads it
 * and switches the whole panel between its running and idle looks. Between those redraws, update
 * moves the point each frame, while the second tick refreshes the text and the breathing effect.
 * enterScreen has to build the label and ring before the first checkSpeedBuff, which uses both
 * unchecked.
 */
#include "NodeUI/SpeedTab.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "Dialogs/SpeedBuff.h"
#include "core/Setting.h"
#include "engine/Sprite.h"
#include "game/GameScene.h"
#include "player/Player.h"
#include "screen/Dialog.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

constexpr const char* kFont = "Fonts/White";
constexpr double kLabelScale = 0.15;
constexpr const char* kRingImage = "GameScene/main_speedBar.png";
constexpr double kRingScale = 0.5;
constexpr int kRingZOrder = 0;
constexpr double kDegToRad = 3.14159265358979323846 / 180;
constexpr int kSpeedTabGuideID = 4001;

}  // namespace

std::string SpeedTab::formatRuntime(double seconds) {
    return SpeedBuff::formatRuntime(seconds);
}

double SpeedTab::remainingTime() const {
    return legion().speedBuff.duration;
}

// The setting falls back to 1 when it holds no number, so the pulse stays on unless a number other
// than 1 is configured.
bool SpeedTab::mayBreathe() const {
    return BoostPanel::mayBreathe() && g_setting().sdkValue("speedTab", "ad_switch").numberOr(1) == 1;
}

void SpeedTab::enterScreen() {
    if (!m_runtimeLabel) {
        m_runtimeLabel = LabelFrame::create(kFont, Value(std::string()));
        m_runtimeLabel->setScale(kLabelScale);
        m_runtimeLabel->setVisible(false);
        child("timeNode")->addChild(*m_runtimeLabel);
    }
    // The ring picture takes its position from bg1, the same node placePoint measures from, so
    // ring and point share a centre.
    if (!m_progressBar) {
        Ref<Node> bar = child("progressBarNode");
        Ref<Node> frame = bar->child("bg1");
        Ref<Sprite> picture = Sprite::create(kRingImage);
        picture->setScale(kRingScale);
        picture->setPosition(frame->getPositionX(), frame->getPositionY());
        m_progressBar = ProgressTimer::create(picture);
        m_progressBar->setReverseDirection(true);
        bar->addChild(*m_progressBar, kRingZOrder);
    }
    // Must be read before checkSpeedBuff, which sizes the ring by it.
    m_speedTime = SpeedBuff::speedTime();
    checkSpeedBuff();
}

void SpeedTab::initListener() {
    for (const char* key : {"legion_updateSpeedBuff", "legion_removeSpeedBuff"}) {
        addListener(key,
                    [](NodeUI& self, const EventArgs&) { static_cast<SpeedTab&>(self).checkSpeedBuff(); });
    }
    addDateListener("onSecondTick", [](NodeUI& self, DateManager&) {
        auto& tab = static_cast<SpeedTab&>(self);
        tab.updateRuntimeText();
        tab.checkStarBreatheEffect();
    });
}

void SpeedTab::update(float deltaTime) {
    NodeUI::update(deltaTime);
    legion().updateSpeedBuff(deltaTime);
    // Tested after the boost has been advanced, so the point is placed from the new remaining
    // time, and not at all while no boost shows.
    if (m_lastDuration) {
        placePoint();
    }
}

// The angle runs clockwise from the top: with 3/4 of the total left it is 90 degrees, which puts
// the point kPointRadius to the right of bg1. A zero total counts as nothing left and avoids the
// division.
void SpeedTab::placePoint() {
    const double f = m_progressTotal > 0 ? std::min(remainingTime() / m_progressTotal, 1.0) : 0;
    const double angle = (1 - f) * 360 * kDegToRad;
    Ref<Node> bar = child("progressBarNode");
    Ref<Node> frame = bar->child("bg1");
    bar->child("point")->setPosition(frame->getPositionX() + kPointRadius * std::sin(angle),
                                     frame->getPositionY() + kPointRadius * std::cos(angle));
}

void SpeedTab::checkSpeedBuff() {
    const SpeedBuffData& boost = legion().speedBuff;
    if (auto icon = childAs<Sprite>("multiplyIcon")) {
        icon->setImage(fmt::format("GameScene/main_speed{}.png", std::max(boost.multiply, 2)));
    }
    Ref<Node> bar = child("progressBarNode");
    if (boost.duration > 0) {
        showStarFlyEffect();
        m_runtimeLabel->setVisible(true);
        bar->child("point")->setVisible(true);
        updateRuntimeText();
        updateProgressBar();
        m_lastDuration = boost.duration;
        bar->setVisible(true);
        // The boost runs down in this panel's update from now on, for the rest of the run.
        scheduleUpdate();
        // Needs the m_progressTotal that updateProgressBar has just set.
        placePoint();
    } else {
        removeStarFlyEffect();
        m_runtimeLabel->setVisible(false);
        bar->child("point")->setVisible(false);
        bar->setVisible(false);
        m_lastDuration.reset();
    }
}

void SpeedTab::updateRuntimeText() {
    const double remaining = remainingTime();
    // Exactly zero still shows as text; once hidden here, the label returns only through
    // checkSpeedBuff.
    if (remaining >= 0) {
        m_runtimeLabel->setString(Value(formatRuntime(remaining)));
    } else {
        m_runtimeLabel->setVisible(false);
    }
}

void SpeedTab::updateProgressBar() {
    const SpeedBuffData& boost = legion().speedBuff;
    // Levels above kRingLevels no longer lengthen the ring. At level 2 with 150 seconds per level
    // the total is 300, so 240 seconds left gives a passed time of 60.
    m_progressTotal = std::min(boost.level, kRingLevels) * m_speedTime;
    m_progressBar->startTimer(m_progressTotal);
    // The filled part shows the remaining fraction: full while more than the total remains.
    m_progressBar->m_passTime = m_progressTotal - boost.duration;
}

void SpeedTab::onPress() {
    activateAdButton();
    SdkHelper::instance().logClickEvent("click_main_speedTab");
    GameScene* game = scene();
    if (!game) {
        return;
    }
    game->openDialog("SpeedBuff", DialogInfo{});
    if (game->m_showingGuideId == kSpeedTabGuideID) {
        legion().setGuide("speedTab");
    }
}

}  // namespace cm

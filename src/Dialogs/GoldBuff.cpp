/*
 * Shows the time left on the gold boost and offers a video for more. The remaining time lives in
 * the player's record; the dialog only redraws it, on each second tick and when the boost changes.
 * The click just asks for the video.
 */
#include "Dialogs/GoldBuff.h"

#include <fmt/format.h>

#include <cmath>

#include "Dialogs/DialogPieces.h"
#include "core/Setting.h"
#include "engine/LayerColor.h"
#include "engine/NodeTouch.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Player.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

constexpr const char* kFont = "Fonts/GoldNum";
constexpr double kLabelScale = 0.3;
constexpr double kButtonGap = 5;
constexpr int kLayerOpacity = 50;

}  // namespace

// Fractions are cut off and zero or negative times give "00m00m00". For 3725.9 the whole part is
// 3725: 1 hour, 125 / 60 = 2 minutes and 5 seconds, so "01m02m05".
std::string GoldBuff::formatRuntime(double seconds) {
    const long long whole = seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
    return fmt::format("{:02}m{:02}m{:02}", whole / 3600, whole % 3600 / 60, whole % 60);
}

void GoldBuff::initNode(const DialogInfo& /*info*/) {
    const Visible& area = visible();
    Ref<LayerColor> layer = LayerColor::create(Color(0, 0, 0, 255));
    layer->setOpacity(kLayerOpacity);
    addChild(*layer);
    loadCentredLayout(*this, kLayout);
    setCaption(*m_csNode->child("title"), "goldBuffTitle");

    m_runtimeLabel = LabelFrame::create(kFont, Value(std::string()));
    m_runtimeLabel->setScale(kLabelScale);
    m_csNode->child("timeNode")->addChild(*m_runtimeLabel);
    // The configured value is in minutes; the default of 60 shows as "+01m00m00".
    const double minutes = g_setting().sdkValue("goldBuff", "double_time").numberOr(60);
    Ref<Node> button = m_csNode->child("videoBtn");
    m_videoLabel = LabelFrame::create(kFont, Value("+" + formatRuntime(minutes * 60)));
    m_videoLabel->setScale(kLabelScale);
    button->addChild(*m_videoLabel);
    // Placed after the label is scaled and added, since the placing works from its scaled width.
    placeSideBySide(*button->child("videoIcon"), *m_videoLabel, kButtonGap);

    widenBackground(*this, area.width / GameScene::kDesignWidth);
    SdkHelper::instance().logClickEvent("doubleCoins_activate");
    // Fills the label, created empty, without waiting for the first tick.
    updateRuntimeText();
    showBrightEffect();
}

void GoldBuff::initListener() {
    // The cast relies on the listener being handed the same dialog that registered it.
    addListener("legion_updateGoldBuff",
                [](Dialog& self, const EventArgs&) { static_cast<GoldBuff&>(self).updateUI(); });
    addDateListener("onSecondTick",
                    [](Dialog& self, DateManager&) { static_cast<GoldBuff&>(self).updateRuntimeText(); });
}

void GoldBuff::initTouchEvent() {
    setCloseButton(*this, *m_csNode->child("close"));
    Ref<Node> button = m_csNode->child("videoBtn");
    setTouchEnded(
        *button,
        [](TouchRecord&, const Vec&) {
            SdkHelper::instance().logClickEvent("button_doubleVideo");
            showVideoWhenOnline(kPointID);
        },
        button->child("bg"));
}

void GoldBuff::updateRuntimeText() {
    m_runtimeLabel->setString(Value(formatRuntime(Player::instance().m_legion->goldBuff.duration)));
}

void GoldBuff::showBrightEffect() {
    runLightEffect(*m_csNode->child("brightNode"));
}

void GoldBuff::onOpen() {
    Dialog::onOpen();
    if (GameScene* scene = mainScene()) {
        // Set on opening and taken back in onClose; a missing main scene is skipped in both.
        scene->updateHandleState(true);
    }
}

void GoldBuff::onClose() {
    Dialog::onClose();
    if (GameScene* scene = mainScene()) {
        scene->updateHandleState(false);
    }
}

}  // namespace cm

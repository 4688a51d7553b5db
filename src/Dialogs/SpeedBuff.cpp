/*
 * Shows the speed boost on a dial and offers more of it for a video. initNode() builds the labels
 * and draws once; from then on the boost record in the player's legion data drives the display,
 * with the two legion events redrawing the dial through updateUI() and the second tick rewriting
 * just the time. Tutorial step 4001 takes another path: the video button grants the boost at once,
 * showCloseGuide() moves the finger to the close button, and that button's handler resumes the
 * guide. The hand-over between the two buttons rests on m_isShowCloseGuide.
 */
#include "Dialogs/SpeedBuff.h"

#include <fmt/format.h>

#include <cmath>

#include "Dialogs/DialogPieces.h"
#include "core/Setting.h"
#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Sprite.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "player/Player.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

constexpr const char* kFont = "Fonts/White";
constexpr double kLabelScale = 0.3;
constexpr double kButtonGap = 5;
constexpr const char* kTwinkleTimer = "barTwinkle";
constexpr double kWobble = 2;
constexpr double kWobbleTime = 0.2;
constexpr double kRadToDeg = 180 / 3.14159265358979323846;

LegionData& legion() {
    return *Player::instance().m_legion;
}

bool isGuideShowing() {
    GameScene* scene = mainScene();
    return scene && scene->m_showingGuideId == SpeedBuff::kGuideID;
}

}  // namespace

double SpeedBuff::speedTime() {
    // A setting without a number gives 150 seconds.
    return g_setting().sdkValue("speedBuff", "speed_time").numberOr(150);
}

std::string SpeedBuff::formatRuntime(double seconds) {
    // Negative input and NaN fail the test and give 0, and fractions are cut, so 59.9 reads 0'59".
    const long long whole = seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
    return fmt::format("{}'{}\"", whole / 60, whole % 60);
}

// Bars are numbered from 1 to kBarCount like the boost's level, so level 0 has no bar.
Ref<Node> SpeedBuff::bar(int i) const {
    return m_csNode->child("dialNode")->child("speed_bar" + std::to_string(i));
}

Ref<Node> SpeedBuff::needle() const {
    return m_csNode->child("dialNode")->child("guide");
}

void SpeedBuff::initNode(const DialogInfo& /*info*/) {
    loadCentredLayout(*this, kLayout);
    // Read once and kept, so the seconds the button promises are the seconds a tutorial press
    // grants, even if the setting changes meanwhile.
    m_speedTime = speedTime();
    m_runtimeLabel = LabelFrame::create(kFont, Value(std::string()));
    m_runtimeLabel->setScale(kLabelScale);
    m_csNode->child("timeNode")->addChild(*m_runtimeLabel);

    Ref<Node> button = m_csNode->child("videoBtn");
    m_videoLabel = LabelFrame::create(kFont, Value("+" + formatRuntime(m_speedTime)));
    m_videoLabel->setScale(kLabelScale);
    button->addChild(*m_videoLabel);
    placeSideBySide(*button->child("videoIcon"), *m_videoLabel, kButtonGap);

    const double ratio = visible().width / GameScene::kDesignWidth;
    widenBackground(*this, ratio);
    // Narrow screens shrink the dial along with the background: at a ratio of 0.8 a scale of 1
    // becomes 0.8. Wider ones leave it alone.
    if (ratio < 1) {
        Ref<Node> dial = m_csNode->child("dialNode");
        dial->setScale(dial->getScaleX() * ratio);
    }
    SdkHelper::instance().logClickEvent("speedBuff_activate");
    // Needed besides updateUI(), which writes the time only while a boost runs; without this call
    // an idle dialog would open with an empty label instead of 0'0".
    updateRuntimeText();
    updateUI();
}

void SpeedBuff::initListener() {
    for (const char* key : {"legion_updateSpeedBuff", "legion_removeSpeedBuff"}) {
        addListener(key, [](Dialog& self, const EventArgs&) { static_cast<SpeedBuff&>(self).updateUI(); });
    }
    // The tick touches the label alone. Calling updateUI() here would restart the needle's wobble
    // and the blinking bar every second.
    addDateListener("onSecondTick",
                    [](Dialog& self, DateManager&) { static_cast<SpeedBuff&>(self).updateRuntimeText(); });
}

void SpeedBuff::initTouchEvent() {
    // The handlers hold the dialog weakly, so a touch neither keeps it alive nor reaches it once
    // it is gone.
    const auto weak = weak_from_this();
    setTouchEnded(*m_csNode->child("close"), [weak](TouchRecord&, const Vec&) {
        if (auto self = std::static_pointer_cast<SpeedBuff>(weak.lock()); self && self->alive()) {
            self->onCloseBtn();
        }
    });
    Ref<Node> button = m_csNode->child("videoBtn");
    setTouchEnded(
        *button,
        [weak](TouchRecord&, const Vec&) {
            if (auto self = std::static_pointer_cast<SpeedBuff>(weak.lock()); self && self->alive()) {
                self->onVideoBtn();
            }
        },
        button->child("bg"));
}

void SpeedBuff::updateUI() {
    Ref<Node> guide = needle();
    // The previous wobble and blink must end first, or each redraw would stack another wobble on
    // the needle and leave an old level's bar blinking.
    stopAllActions(*guide);
    m_timer->removeTimer(std::string(kTwinkleTimer));
    const SpeedBuffData& boost = legion().speedBuff;
    // A multiply of 0 or less counts as 2, which also keeps the wobble's division valid. With 2
    // each half swing takes 0.2 / 2 = 0.1 s, with 4 it takes 0.05 s, so a stronger boost trembles
    // faster.
    const int m = boost.multiply > 0 ? boost.multiply : 2;
    for (int i = 1; i <= kBarCount; ++i) {
        Ref<Node> b = bar(i);
        b->setOpacity(i <= boost.level ? 255 : kDimOpacity);
        if (i != boost.level) {
            continue;
        }
        // The needle aims from its own position at the level's bar: a bar 100 to the right and 100
        // above gives atan2(100, 100), or 45 degrees.
        const double dx = b->getPositionX() - guide->getPositionX();
        const double dy = b->getPositionY() - guide->getPositionY();
        guide->setAngle(std::atan2(dy, dx) * kRadToDeg);
        // Node rotations turn clockwise: -2 degrees of the needle's angle is +2 of rotation.
        runAction(*guide, RepeatForever(Sequence(RotateBy(kWobbleTime / m, kWobble),
                                                 RotateBy(kWobbleTime / m, -kWobble))));
        setTimer(
            1,
            [i](Dialog& dialog) {
                auto& self = static_cast<SpeedBuff&>(dialog);
                self.bar(i)->setOpacity(255);
                self.setTimer(0.5, [i](Dialog& later) {
                    // The level may have changed during this half second. Without the test a late
                    // callback would dim a bar that should now stay lit.
                    if (legion().speedBuff.level == i) {
                        static_cast<SpeedBuff&>(later).bar(i)->setOpacity(kDimOpacity);
                    }
                });
            },
            std::string(kTwinkleTimer), 0);
    }
    if (auto caption = m_csNode->child("dialNode")->childAs<Sprite>("textIcon")) {
        caption->setImage(fmt::format("GameScene/speed_text{}.png", m));
    }
    if (boost.duration > 0) {
        m_runtimeLabel->setString(Value(formatRuntime(boost.duration)));
    } else {
        // Comes after the loop on purpose, since it overrides the angle set there for a level
        // whose time has run out.
        guide->setAngle(kRestAngle);
    }
}

void SpeedBuff::updateRuntimeText() {
    m_runtimeLabel->setString(Value(formatRuntime(legion().speedBuff.duration)));
}

void SpeedBuff::onVideoBtn() {
    if (isGuideShowing()) {
        LegionData& record = legion();
        record.setSpeedBuff(m_speedTime);
        // The flag without its finish event: step 4001 goes on at the close button.
        record.guide["speedBuff"] = true;
        // The flag went straight into the guide map, so the record is marked as changed here.
        record.setDirty();
        SdkHelper::instance().logGuideEvent("guide_finish_speedBuff");
        showCloseGuide();
        return;
    }
    SdkHelper::instance().logClickEvent("button_speedbuff");
    showVideoWhenOnline(kPointID);
}

void SpeedBuff::onCloseBtn() {
    // True only after showCloseGuide() has placed its finger. The guide is resumed before the
    // dialog closes, and clearing the flag keeps that to one time.
    if (m_isShowCloseGuide) {
        m_isShowCloseGuide = false;
        GuideManager::instance().removeFinger();
        if (GameScene* scene = mainScene()) {
            scene->checkGuide();
        }
    }
    close();
}

void SpeedBuff::showCloseGuide() {
    GameScene* scene = mainScene();
    if (!scene) {
        return;
    }
    GuideManager& guide = GuideManager::instance();
    guide.removeFinger();
    scene->m_showingGuideId = kGuideID;
    // World coordinates, because this finger is attached to the scene and not to the dialog.
    const XY at = m_csNode->child("close")->convertToWorldSpaceAR();
    guide.createFinger(scene, at.x + 7, at.y - 5);
    if (guide.hasFinger()) {
        guide.m_finger->setLocalZOrder(101);
        guide.m_finger->addPosition(0, -10);
    }
    guide.showMaskLayer(at.x, at.y, 1.3, 20);
    // Set last: without a scene the early return leaves it false, and the close button then simply
    // closes.
    m_isShowCloseGuide = true;
}

void SpeedBuff::onOpen() {
    Dialog::onOpen();
    GameScene* scene = mainScene();
    if (!scene) {
        return;
    }
    scene->updateHandleState(true);
    if (isGuideShowing()) {
        GuideManager& guide = GuideManager::instance();
        guide.removeFinger();
        // Written again after removeFinger() so that isGuideShowing() holds when the video button
        // is pressed.
        scene->m_showingGuideId = kGuideID;
        Ref<Node> button = m_csNode->child("videoBtn");
        guide.createFinger(button.get());
        const XY at = button->convertToWorldSpaceAR();
        guide.showMaskLayer(at.x, at.y, 1.8, 0);
    }
}

void SpeedBuff::onClose() {
    Dialog::onClose();
    if (GameScene* scene = mainScene()) {
        // Undoes the updateHandleState(true) of onOpen().
        scene->updateHandleState(false);
    }
}

}  // namespace cm

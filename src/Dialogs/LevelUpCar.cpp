/*
 * Builds an offer whose size is drawn once, when the dialog opens, and kept in m_upLevel, so that
 * the pictures shown and the argument sent with the video agree. The layout is prepared in a fixed
 * order: captions, screen fitting, button caption, and then the icons and the thunder between
 * them. Afterwards the two touch handlers decide the outcome: closing sends a buy event for the
 * old car, while the button asks for the video. Both first restart the ad point's waiting time in
 * the scene.
 */
#include "Dialogs/LevelUpCar.h"

#include <cmath>

#include "Dialogs/DialogPieces.h"
#include "core/EventDispatcher.h"
#include "core/MathExt.h"
#include "core/Setting.h"
#include "engine/FrameSprite.h"
#include "engine/LayerColor.h"
#include "engine/NodeTouch.h"
#include "engine/Sprite.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Metadata/CarListMeta.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

constexpr int kPrestigeType = 2;
constexpr double kCaptionGap = 5;
constexpr double kButtonPadding = 20;
constexpr double kThunderFrameTime = 0.05;
constexpr double kThunderScale = 1.3;
constexpr double kThunderShiftX = -10;

// Counts the node's own scale but not its parents', which suits comparing siblings inside one
// button.
double shownWidth(const Node& node) {
    return node.getContentSize().width * node.getScale();
}

// Falls back to 240 when the setting holds no number. Despite the name it is applied on the video
// button too.
double refusedCD() {
    return g_setting().sdkValue("shop_levelUpCar", "show_fail_time").numberOr(240);
}

}  // namespace

int LevelUpCar::getRandomUpLevel(int oldCarID) {
    // Drawn before the ranges are checked, so a car above 10 also uses up one random number
    // although its result is fixed.
    const bool coin = mathx::randomSource().draw(0, 1) == 0;
    if (oldCarID <= 5) {
        return coin ? 3 : 4;
    }
    if (oldCarID <= 10) {
        return coin ? 2 : 3;
    }
    return 2;
}

void LevelUpCar::initNode(const DialogInfo& info) {
    Ref<LayerColor> black = LayerColor::create(Color(0, 0, 0, 255));
    black->setOpacity(kBlackOpacity);
    addChild(*black);

    m_pointID = kPointID;
    loadCentredLayout(*this, kLayout);
    m_oldCarID = info.carID.value_or(0);
    runLightEffect(*m_csNode->child("brightNode"));
    // The caption must be set before placeButtonCaption, which measures it. fitScreen comes in
    // between because it may narrow the button background that the caption then widens again if
    // needed.
    updateLanguage();
    fitScreen(visible().width / GameScene::kDesignWidth);
    placeButtonCaption();

    const CarListMeta::Row* car = CarListMeta::get().find(m_oldCarID);
    auto oldIcon = m_csNode->childAs<Sprite>("oldCarIcon");
    // A car missing from the table is treated as an ordinary one. The prestige offer raises the
    // same car, so there is no second picture, and the single icon moves to the centre with its
    // light.
    if (car && car->type == kPrestigeType) {
        m_upLevel = static_cast<int>(mathx::randomSource().draw(2, 3));
        m_isPrestigeCar = true;
        m_csNode->child("newCarIcon")->setVisible(false);
        m_csNode->child("arrow")->setVisible(false);
        oldIcon->setImage(carImage(m_oldCarID));
        oldIcon->setPositionX(0);
        m_csNode->child("brightNode")->setPositionX(0);
    } else {
        m_upLevel = getRandomUpLevel(m_oldCarID);
        m_newCarID = m_oldCarID + m_upLevel;
        // Keeps the car and the step in agreement at the top: car 29 with a step of 2 would be 31,
        // so it becomes car 30 with a step of 1.
        if (m_newCarID > kTopCarID) {
            m_newCarID = kTopCarID;
            m_upLevel = kTopCarID - m_oldCarID;
        }
        oldIcon->setImage(carImage(m_oldCarID));
        m_csNode->childAs<Sprite>("newCarIcon")->setImage(carImage(m_newCarID));
        // Needs the icon positions left by fitScreen, as it is placed between them.
        showThunder();
    }
    SdkHelper::instance().logClickEvent("carLevelUp_activate");
}

void LevelUpCar::updateLanguage() {
    setCaption(*m_csNode->child("title"), "LUCKY");
    setCaption(*m_csNode->child("button")->child("text"), "FreeUpgrade");
}

void LevelUpCar::fitScreen(double ratio) {
    Ref<Node> close = m_csNode->child("close");
    close->setPositionX(close->getPositionX() * ratio);
    // The close button follows the screen edge in both directions, but the rest moves inwards only
    // on a screen narrower than the design.
    if (ratio >= 1) {
        return;
    }
    Ref<Node> back = m_csNode->child("button")->child("bg");
    back->setContentWidth(back->getContentWidth() * ratio);
    for (const char* name : {"oldCarIcon", "newCarIcon", "brightNode"}) {
        Ref<Node> node = m_csNode->child(name);
        node->setPositionX(node->getPositionX() * ratio);
    }
}

void LevelUpCar::placeButtonCaption() {
    Node& button = *m_csNode->child("button");
    Ref<Node> icon = button.child("videoIcon");
    Ref<Node> text = button.child("text");
    Ref<Node> back = button.child("bg");
    const double iw = shownWidth(*icon);
    const double tw = shownWidth(*text);
    const double w = iw + tw;
    // Centres icon and text as one group, then pushes each outwards by 5 to open a gap of 10. With
    // widths 40 and 100 the icon's centre is at -55 and the text's at 25, which spans -75 to 75.
    icon->setPositionX(-w / 2 + iw / 2 - kCaptionGap);
    text->setPositionX(w / 2 - tw / 2 + kCaptionGap);
    if (w + kButtonPadding > shownWidth(*back)) {
        // The content width is divided by the scale because the background is drawn scaled. A
        // needed width of 160 at scale 0.5 takes a content width of 320.
        back->setContentWidth((w + kButtonPadding) / back->getScale());
    }
}

void LevelUpCar::showThunder() {
    const XY from = m_csNode->child("oldCarIcon")->getPosition();
    const XY to = m_csNode->child("newCarIcon")->getPosition();
    const double vx = to.x - from.x;
    const double vy = to.y - from.y;
    FrameSpriteInfo frames;
    frames.first = 1;
    frames.last = 3;
    frames.frameTime = kThunderFrameTime;
    frames.playCount = 0;
    Ref<FrameSprite> thunder = FrameSprite::create(kThunder, frames);
    // The middle of the line between the two icons, moved 10 to the left.
    thunder->setPosition(from.x + vx / 2 + kThunderShiftX, from.y + vy / 2);
    thunder->setScale(kThunderScale);
    // The direction is counter-clockwise; node rotations turn clockwise.
    thunder->setRotation(-std::atan2(vy, vx) * 180 / M_PI);
    thunder->setColor(255, 0, 255);
    m_csNode->addChild(*thunder);
    thunder->scheduleUpdate();
}

void LevelUpCar::initTouchEvent() {
    // Shared by both handlers: it yields the dialog only while it exists and is still alive, so a
    // late touch does nothing.
    auto self = [weak = weak_from_this()]() -> std::shared_ptr<LevelUpCar> {
        auto dialog = std::dynamic_pointer_cast<LevelUpCar>(weak.lock());
        return dialog && dialog->alive() ? dialog : nullptr;
    };
    Ref<TouchRecord> refuse = TouchRecord::create();
    refuse->isDynamic = true;
    refuse->onEnded = [self](TouchRecord&, const Vec&) {
        auto dialog = self();
        if (!dialog) {
            return;
        }
        // Sent before the close, while the dialog's car and variant are at hand. The variant picks
        // which event carries the old car.
        EventDispatcher::instance().addEvent(
            dialog->m_isPrestigeCar ? "shop_levelUpPrestigeCar" : "shop_buyCar", {Value(dialog->m_oldCarID)});
        if (GameScene* scene = mainScene()) {
            scene->resetAdsCD(kPointID, refusedCD());
        }
        dialog->close();
    };
    setTouch(*m_csNode->child("close"), refuse);

    Ref<Node> button = m_csNode->child("button");
    setTouchEnded(
        *button,
        [self](TouchRecord&, const Vec&) {
            auto dialog = self();
            if (!dialog) {
                return;
            }
            if (GameScene* scene = mainScene()) {
                scene->resetAdsCD(kPointID, refusedCD());
            }
            SdkHelper::instance().logClickEvent("carLevelUp_randombutton");
            AdsVideoArg arg;
            arg.carID = dialog->m_oldCarID;
            // The step drawn at the opening is passed on, not a new draw, so the video's reward
            // can match the picture. The dialog is not closed here.
            arg.upLevel = dialog->m_upLevel;
            showVideoWhenOnline(kPointID, arg);
        },
        button->child("bg"));
}

}  // namespace cm

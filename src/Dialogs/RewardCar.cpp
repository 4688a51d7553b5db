/*
 * Shows a car's picture over an animated light and sweeps a shine across it once a second.
 * initNode picks the picture and keeps its path in m_image, which shine() later needs again as a
 * stencil. On closing, the icon's world position is passed to the main scene, so the layout must
 * still be there at that moment.
 */
#include "Dialogs/RewardCar.h"

#include "Dialogs/DialogPieces.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/FrameSprite.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"

namespace cm {

namespace {

constexpr double kShineEvery = 1;
constexpr double kShineTime = 0.5;
constexpr double kShineFadeTime = 0.3;

}  // namespace

void RewardCar::initNode(const DialogInfo& info) {
    loadCentredLayout(*this, kLayout);
    const Visible& area = visible();

    // Without a car in the info the ID falls back to 0, and carImage is asked for that.
    m_carID = info.newCarID.value_or(0);
    m_image = carImage(m_carID);
    m_csNode->childAs<Sprite>("icon")->setImage(m_image);
    Ref<Node> closeButton = m_csNode->child("close");
    closeButton->setPositionX(closeButton->getPositionX() * area.width / GameScene::kDesignWidth);
    showEffect();
}

void RewardCar::showEffect() {
    Ref<Node> icon = m_csNode->child("icon");
    Ref<FrameSprite> light = FrameSprite::create(kLightFrames, {1, 21, 0.05, -1});
    light->setPosition(icon->getPositionX(), icon->getPositionY());
    light->setScale(2);
    // The negative order puts the light behind the layout's own pictures, the car among them.
    m_csNode->addChild(*light, -1);
    light->scheduleUpdate();
    setTimer(
        kShineEvery, [](Dialog& dialog) { static_cast<RewardCar&>(dialog).shine(); }, "shine", -1);
}

void RewardCar::shine() {
    Ref<Sprite> icon = m_csNode->childAs<Sprite>("icon");
    const Size size = icon->getContentSize();
    // The stencil is the car picture itself, anchored at its corner because children of the icon
    // are placed from that corner. The line thus shows only where the car is drawn, not across the
    // picture's empty parts.
    Ref<Sprite> stencil = Sprite::create(m_image);
    stencil->setAnchorPoint(0, 0);
    Ref<ClippingNode> clip = ClippingNode::create(stencil);
    // Stencil pixels at or below half opacity cut the line off, which keeps it out of soft edges.
    clip->setAlphaThreshold(0.5);
    icon->addChild(*clip);
    Ref<Sprite> line = Sprite::create(kShineLine);
    line->setScale(0.5);
    line->setAngle(-45);
    line->setOpacity(0);
    line->setPosition(0, 0);
    clip->addChild(*line);
    // Both actions run together: the line fades in during the first 0.3 seconds of a 0.5 second
    // move to the opposite corner. A sweep is shorter than the one second between sweeps, so its
    // clip is due to go before the next is added.
    runAction(*line, FadeIn(kShineFadeTime));
    runAction(*line, MoveTo(kShineTime, size.width, size.height, "SineIn"));
    // The clip goes with its line once the sweep ends.
    runAction(*clip, Sequence(DelayTime(kShineTime), RemoveAction()));
}

void RewardCar::initTouchEvent() {
    setCloseButton(*this, *m_csNode->child("close"));
}

void RewardCar::onClose() {
    Dialog::onClose();
    if (GameScene* scene = mainScene()) {
        scene->showRewardAction(m_csNode->child("icon")->convertToWorldSpaceAR());
    }
}

}  // namespace cm

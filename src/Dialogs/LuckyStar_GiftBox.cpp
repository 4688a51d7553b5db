/*
 * Fills the gift box page and wires its two buttons through the helpers of LuckyStarDialog.
 * initNode stores the point id that the video button later asks for and fits the layout to the
 * screen width; the ad event then ends the dialog through the listener.
 */
#include "Dialogs/LuckyStar_GiftBox.h"

#include "Dialogs/DialogPieces.h"
#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "engine/Visible.h"
#include "game/GameScene.h"

namespace cm {

namespace {

constexpr double kBlinkShown = 0.3;
constexpr double kBlinkFade = 0.03;
constexpr double kIconGap = 5;

}  // namespace

void LuckyStar_GiftBox::initNode(const DialogInfo& /*info*/) {
    m_pointID = kPointID;
    loadStarLayout(kLayout, "star_chest_activate");
    setCaption(*m_csNode->child("title"), "luckyStarBox");
    Ref<Node> button = m_csNode->child("button");
    setCaption(*button->child("text"), "Collect");
    runLightEffect(*m_csNode->child("brightNode"));
    // One blink takes 0.66 s: 0.3 shown, 0.03 fading out, 0.3 hidden, 0.03 fading in.
    runAction(*m_csNode->child("boxNode")->child("iconBg"),
              RepeatForever(Sequence(DelayTime(kBlinkShown), FadeOut(kBlinkFade), DelayTime(kBlinkShown),
                                     FadeIn(kBlinkFade))));

    const double ratio = visible().width / GameScene::kDesignWidth;
    Ref<Node> closeButton = m_csNode->child("close");
    closeButton->setPositionX(closeButton->getPositionX() * ratio);
    // The close button moves at any ratio, but these nodes only ever shrink: at 0.8 they keep 80%
    // of their layout scale, and on a wide screen they stay as they are.
    if (ratio < 1) {
        for (const char* name : {"button", "brightNode", "title"}) {
            Ref<Node> node = m_csNode->child(name);
            node->setScale(node->getScale() * ratio);
        }
    }
    placeIconAndText(*button, kIconGap);
}

void LuckyStar_GiftBox::initListener() {
    addListener("ad_luckyStarGoldEgg", [](Dialog& dialog, const EventArgs&) { dialog.close(); });
}

void LuckyStar_GiftBox::initTouchEvent() {
    setStarCloseButton(*m_csNode->child("close"), [] { return std::string("star_chest_clickclosebutton"); });
    setVideoButton(*m_csNode->child("button"), "star_chest_clickadbutton");
}

}  // namespace cm

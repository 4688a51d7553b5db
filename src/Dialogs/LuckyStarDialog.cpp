/*
 * Provides the shared parts of a lucky star popup: a dimmed layout, close and video buttons, a
 * reward tip and prize effects. The close button sets the scene's waiting time and then closes,
 * while the video button only asks for the ad of m_pointID and leaves the dialog open. Every close
 * reaches onClose, which tells the scene the popup is gone.
 */
#include "Dialogs/LuckyStarDialog.h"

#include "Dialogs/DialogPieces.h"
#include "core/Setting.h"
#include "engine/Action.h"
#include "engine/LayerColor.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Particle.h"
#include "game/GameScene.h"
#include "player/Metadata/Metadata.h"
#include "services/AdsHelper.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

constexpr const char* kSparkle = "GameScene/Particle/diamond.plist";
constexpr double kSparkleScale = 1.5;
constexpr double kPopTime = 0.5;

}  // namespace

double LuckyStarDialog::failTime() {
    // Falls back to 120 when the setting holds no number.
    return g_setting().sdkValue("luckyStar", "show_fail_time").numberOr(120);
}

void LuckyStarDialog::setFailInterval() {
    if (GameScene* scene = mainScene()) {
        scene->setLuckyStarIntervalTime(failTime());
    }
}

void LuckyStarDialog::onClose() {
    Dialog::onClose();
    if (GameScene* scene = mainScene()) {
        scene->onCloseStarPop();
    }
}

void LuckyStarDialog::loadStarLayout(const char* layout, const std::string& openKey) {
    Ref<LayerColor> black = LayerColor::create(Color(0, 0, 0, 255));
    black->setOpacity(kBlackOpacity);
    // Added before the layout so that the dimming lies behind it.
    addChild(*black);
    loadCentredLayout(*this, layout);
    SdkHelper::instance().logClickEvent(openKey);
}

void LuckyStarDialog::setStarCloseButton(Node& button, std::function<std::string()> clickKey) {
    // The key is a function called at the tap, so it can depend on the dialog's state at that
    // moment; setVideoButton fixes its key when the button is set up.
    setTouchEnded(button,
                  [weak = weak_from_this(), clickKey = std::move(clickKey)](TouchRecord&, const Vec&) {
                      auto dialog = live<LuckyStarDialog>(weak);
                      if (!dialog) {
                          return;
                      }
                      SdkHelper::instance().logClickEvent(clickKey());
                      // Set here and not in onClose, so closing in another way does not start this
                      // wait by itself.
                      setFailInterval();
                      dialog->close();
                  });
}

void LuckyStarDialog::setVideoButton(Node& button, const std::string& clickKey) {
    setTouchEnded(
        button,
        [weak = weak_from_this(), clickKey](TouchRecord&, const Vec&) {
            auto dialog = live<LuckyStarDialog>(weak);
            if (!dialog) {
                return;
            }
            SdkHelper::instance().logClickEvent(clickKey);
            AdsHelper::instance().showVideo(dialog->m_pointID);
        },
        button.getChildByName("bg"));
}

void LuckyStarDialog::showRewardTip(const std::string& textKey, const std::string& amount) const {
    if (GameScene* scene = mainScene()) {
        // Without metadata or a matching text the key itself is shown, followed by the amount.
        const std::string* tip = m_meta ? m_meta->text(textKey) : nullptr;
        scene->showTips((tip ? *tip : textKey) + amount);
    }
}

void LuckyStarDialog::popIn(Node& node, double scale) {
    // Shrunk and made transparent before it becomes visible, so the node never flashes at full
    // size.
    node.setScale(0);
    node.setOpacity(0);
    node.setVisible(true);
    runAction(node, Spawn(ScaleTo(kPopTime, scale, "BounceOut"), FadeIn(kPopTime)));
}

void LuckyStarDialog::addPrizeSparkle(Node& brightNode) {
    Ref<Node> icon = brightNode.child("icon");
    Ref<Particle> sparkle = Particle::create(kSparkle);
    sparkle->setScale(kSparkleScale);
    sparkle->setPositionType("relative");
    // The sparkle is a sibling of the icon, so the icon's own coordinates apply unchanged.
    sparkle->setPosition(icon->getPositionX(), icon->getPositionY());
    brightNode.addChild(*sparkle);
}

void LuckyStarDialog::placeIconAndText(Node& button, double gap) {
    Ref<Node> icon = button.child("icon");
    Ref<Node> text = button.child("text");
    const double iconWidth = icon->getBoundingBox().width;
    const double textWidth = text->getBoundingBox().width;
    const double width = iconWidth + gap + textWidth;
    // Centres icon, gap and text as one group. Widths 40 and 100 with a gap of 10 total 150,
    // putting the centres at -55 and 25. The bounding boxes already include each node's scale.
    icon->setPositionX(-width / 2 + iconWidth / 2);
    text->setPositionX(width / 2 - textWidth / 2);
}

}  // namespace cm

/*
 * Sells the VIP subscription and mirrors its state on one button. initNode() lays out the
 * benefits, fits them to the screen and copies the scene's VIP flag into m_isVip, from which
 * updateButton() picks the look. A press only asks PayHelper for the purchase; the outcome comes
 * back through the subscribe and unsubscribe events. m_hasGuideFinger tracks a tutorial finger
 * that the page has taken over and must hand back on closing if the button was not pressed.
 */
#include "Dialogs/Vip.h"

#include "Dialogs/DialogPieces.h"
#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScrollView.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "player/Player.h"
#include "services/PayHelper.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

constexpr double kBreathDelay = 0.2;
constexpr double kBreathTime = 0.5;
constexpr double kBreathGrowth = 0.1;
constexpr double kBenefitMargin = 20;

// The scaled width of a node's content.
double shownWidth(const Node& node) {
    return node.getContentSize().width * node.getScale();
}

}  // namespace

void Vip::initNode(const DialogInfo& info) {
    loadCentredLayout(*this, kLayout);
    Node& root = *m_csNode;
    root.child("bottomBg")->setColorHex(kBottomColor);
    setCaption(*root.child("title"), "vipTitle");
    setCaption(*root.child("button")->child("text"), "vipFreeTrial");
    static constexpr std::pair<const char*, const char*> kBenefits[] = {
        {"limitNode", "vipLimitCount"},
        {"parkingNode", "vipParkingSpace"},
        {"maxOfflineTimeNode", "vipMaxOfflineTime"},
        {"rewardRatioNode", "vipReward"},
        {"discountNode", "vipDiscount"},
        {"offlineRatioNode", "vipOfflineReward"}};
    for (const auto& [row, caption] : kBenefits) {
        setCaption(*root.child(row)->child("text"), caption);
    }
    // Must follow the captions, because it measures the text they set, and precede fitScreen(),
    // which then scales the rows.
    placeBenefits();
    fitScreen(visible().width / GameScene::kDesignWidth);
    runLightEffect(*root.child("brightNode"));

    Ref<Node> button = root.child("button");
    // Saved before updateButton() starts the pulse; read later, it could catch the button in
    // mid-breath.
    m_buttonScale = button->getScale();
    GameScene* scene = mainScene();
    // Without a scene the player counts as no VIP and gets the offer.
    m_isVip = scene && scene->m_isVip;
    updateButton();

    // Takes the waiting step over: the id moves from 1101 to 1102, and the flag tells onClose()
    // that there is a finger to give back.
    if (scene && scene->m_showingGuideId == kGuideStep) {
        GuideManager& guide = GuideManager::instance();
        guide.removeFinger();
        scene->m_showingGuideId = kFingerStep;
        guide.createFinger(button.get());
        m_hasGuideFinger = true;
    }
    // Kept because the page, button and success events all log it; a missing key becomes an empty
    // string.
    m_openkey = info.openKey.value_or(std::string());
    SdkHelper::instance().logVipEvent("subscription_page", Value(m_openkey));
}

void Vip::placeBenefits() {
    // The right-hand rows stand by the width of the widest one's caption and icon.
    const Node& widest = *m_csNode->child("offlineRatioNode");
    const double caption = shownWidth(*widest.child("text"));
    const double width = shownWidth(*widest.child("icon")) + caption;
    // With an icon 40 wide and a caption 100 wide, width is 140 and x is 0.5 * (70 - 100) + 20 =
    // 5. A longer caption moves the rows to the left: at 140 it gives 0.5 * (90 - 140) + 20 = -5.
    const double x = 0.5 * (0.5 * width - caption) + kBenefitMargin;
    for (const char* row : {"rewardRatioNode", "discountNode", "offlineRatioNode"}) {
        m_csNode->child(row)->setPositionX(x);
    }
}

void Vip::fitScreen(double ratio) {
    Node& root = *m_csNode;
    Ref<Node> close = root.child("close");
    // Applies to wide and narrow screens alike, so the button keeps its relative distance from the
    // centre.
    close->setPositionX(close->getPositionX() * ratio);
    if (ratio < 1) {
        for (Ref<Node> piece :
             {root.child("colorBar"), root.child("button")->child("bg"), root.child("blueBg")}) {
            piece->setContentWidth(piece->getContentWidth() * ratio);
        }
        for (const char* row : {"limitNode", "maxOfflineTimeNode"}) {
            Ref<Node> node = root.child(row);
            node->setPositionX(node->getPositionX() * ratio);
        }
        auto scroll = std::dynamic_pointer_cast<ScrollView>(root.child("scrollView"));
        // Stays null when the scroll view is absent or of another type, and the terms are then
        // left as they are.
        Ref<Node> text = scroll ? scroll->getInnerContainer()->child("vipText") : nullptr;
        if (text) {
            // Read before the resize, because the text's new height below is computed from the old
            // one. At a ratio of 0.8 an inner height of 1000 becomes 800, and the text moves to
            // 800 as well.
            const Size inner = scroll->getInnerContainerSize();
            scroll->setInnerContainerSize(inner.width * ratio, inner.height * ratio);
            text->setScale(text->getScale() * ratio);
            text->setPositionY(inner.height * ratio);
        }
        for (const char* row : {"limitNode", "parkingNode", "maxOfflineTimeNode", "rewardRatioNode",
                                "discountNode", "offlineRatioNode"}) {
            // Sets the scale outright instead of multiplying the present one.
            root.child(row)->setScale(ratio);
        }
    } else {
        Ref<Node> top = root.child("topBg");
        top->setScaleX(ratio * top->getScaleX());
        // Takes the full visible width, whereas the top piece is stretched by scale.
        root.child("bottomBg")->setContentWidth(visible().width);
    }
}

void Vip::updateButton() {
    Ref<Node> button = m_csNode->child("button");
    // Stopping the pulse leaves the button at whatever size it had reached, so the saved scale is
    // restored before either look is applied.
    stopAllActions(*button);
    button->setScale(m_buttonScale);
    auto back = std::dynamic_pointer_cast<Scale9Sprite>(button->child("bg"));
    if (m_isVip) {
        if (back) {
            back->setImage(kVipButton);
        }
        return;
    }
    if (back) {
        back->setImage(kBuyButton);
    }
    // One breath lasts 0.2 + 0.5 + 0.5 = 1.2 s. From a scale of 1 it grows to 1.1 and returns.
    runAction(*button, RepeatForever(Sequence(DelayTime(kBreathDelay),
                                              ScaleTo(kBreathTime, m_buttonScale + kBreathGrowth),
                                              ScaleTo(kBreathTime, m_buttonScale))));
}

void Vip::initListener() {
    addListener("onSubscribe", [](Dialog& dialog, const EventArgs&) {
        if (dialog.alive()) {
            static_cast<Vip&>(dialog).onSubscribe();
        }
    });
    addListener("onUnsubscribe", [](Dialog& dialog, const EventArgs&) {
        if (!dialog.alive()) {
            return;
        }
        auto& page = static_cast<Vip&>(dialog);
        // The page stays open and turns back into an offer, breathing again.
        page.m_isVip = false;
        page.updateButton();
    });
}

void Vip::onSubscribe() {
    if (!m_isVip) {
        SdkHelper::instance().logVipEvent("subscription_success", Value(m_openkey));
        SdkHelper::instance().logAFEvent("subscription_success");
        // The page closes without setting m_isVip, as there is no button left to redraw.
        close();
        return;
    }
    m_isVip = true;
    updateButton();
}

void Vip::initTouchEvent() {
    setCloseButton(*this, *m_csNode->child("close"));
    Ref<Node> button = m_csNode->child("button");
    Ref<TouchRecord> touch = TouchRecord::create();
    touch->sizeNode = button->child("bg");
    // The breathing owns the button's scale.
    touch->isScale = false;
    // Shared by both touch handlers: yields the page only while it exists and is alive, and holds
    // it no longer than the call.
    auto self = [weak = weak_from_this()]() -> std::shared_ptr<Vip> {
        auto page = std::dynamic_pointer_cast<Vip>(weak.lock());
        return page && page->alive() ? page : nullptr;
    };
    touch->onBegan = [self](TouchRecord&, const Vec&) {
        auto page = self();
        if (!page) {
            return false;
        }
        LegionData& legion = *Player::instance().m_legion;
        // The first press completes the tutorial step, even if no purchase follows. Dropping the
        // flag keeps onClose() from showing the step again.
        if (!legion.guide["vip"]) {
            legion.setGuide("vip");
            page->m_hasGuideFinger = false;
        }
        // A VIP's touch is refused here, so the gray button starts no purchase.
        return !page->m_isVip;
    };
    touch->onEnded = [self](TouchRecord&, const Vec&) {
        auto page = self();
        if (!page) {
            return;
        }
        SdkHelper::instance().logVipEvent("subscription_button", Value(page->m_openkey));
        PayHelper::instance().recharge(kPayID);
        // m_isVip has not been changed here; this restores the size and restarts the pulse.
        page->updateButton();
    };
    setTouch(*button, touch);
}

void Vip::onOpen() {
    Dialog::onOpen();
    if (GameScene* scene = mainScene()) {
        scene->updateHandleState(true);
    }
}

void Vip::onClose() {
    Dialog::onClose();
    GameScene* scene = mainScene();
    // Still set when the page closes without a press that completed the step, so the tutorial goes
    // back to 1101 and can point the player here again.
    if (m_hasGuideFinger) {
        m_hasGuideFinger = false;
        GuideManager& guide = GuideManager::instance();
        guide.removeFinger();
        guide.showGuide(kGuideStep);
    }
    if (scene) {
        scene->showBanner();
        scene->updateHandleState(false);
    }
}

}  // namespace cm

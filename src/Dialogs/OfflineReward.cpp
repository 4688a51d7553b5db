/*
 * Shows a gold amount rolling up from zero and pays it out when the dialog is left. initNode takes
 * the amount from DialogInfo, and the close button, the collect button and the ad_offlineReward
 * event each run pay() and then close(). Two flags carry the state between them: m_isPaid lets the
 * first payment through and stops later ones, while m_isDoubleReward doubles rewardGold() and
 * keeps onClose from showing the dialog ad. The doubling flag therefore has to be set before pay()
 * and close() run.
 */
#include "Dialogs/OfflineReward.h"

#include "Dialogs/DialogPieces.h"
#include "engine/Action.h"
#include "engine/LayerColor.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Sprite.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Metadata/Metadata.h"
#include "player/Player.h"
#include "services/AdsHelper.h"
#include "services/PayHelper.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

constexpr const char* kFont = "Fonts/Yellow";
constexpr double kLabelScale = 0.5;
constexpr double kRollTime = 2;
constexpr double kGoldGap = 10;
constexpr double kIconGap = 4;
// Spare background width beyond the icon and caption, shared by both sides: 10 on the left and 10
// on the right.
constexpr double kIconPadding = 20;

bool hasBoughtNoAds() {
    return PayHelper::instance().getPayCount("noAds") > 0;
}

// From the first press on a button of this dialog, its openings preload the native dialog ad.
void markAdButton() {
    LegionData& legion = *Player::instance().m_legion;
    if (!legion.activeClickAdButton) {
        legion.setActiveClickAdButton(true);
    }
}

}  // namespace

void OfflineReward::initNode(const DialogInfo& info) {
    Ref<LayerColor> black = LayerColor::create(Color(0, 0, 0, 255));
    black->setOpacity(kBlackOpacity);
    addChild(*black);

    loadCentredLayout(*this, kLayout);
    // An info without an amount gives zero, so the dialog still opens and its payment adds
    // nothing.
    m_offlineReward = info.offlineReward.value_or(BigInt{});
    m_goldLabel = LabelFrame::create(kFont, Value(std::string("0")));
    m_goldLabel->setScale(kLabelScale);
    m_csNode->child("goldNode")->addChild(*m_goldLabel);
    runLightEffect(*m_csNode->child("brightNode"));

    // Needs m_goldLabel created and attached, because the first value is shown and the row laid
    // out inside this call.
    runAmountRoll();
    setCaption(*m_csNode->child("title"), "OfflineTitle");
    setCaption(*m_csNode->child("collectBtn")->child("text"), "Collect");
    setCaption(*m_csNode->child("doubleCollectBtn")->child("text"), "CollectDouble");

    const double ratio = visible().width / GameScene::kDesignWidth;
    Ref<Node> closeButton = m_csNode->child("close");
    closeButton->setPositionX(closeButton->getPositionX() * ratio);
    // Comes after the captions are set, since it measures the width of the translated text.
    fitButtons(ratio);
    SdkHelper::instance().logEvent("offlineReward_activate");
}

// Narrows both button backgrounds on screens slimmer than the design, then widens them again if
// the double button's content would not fit. Both get the same treatment so that the two buttons
// stay alike.
void OfflineReward::fitButtons(double ratio) {
    Ref<Node> collectBg = m_csNode->child("collectBtn")->child("bg");
    Ref<Node> doubleButton = m_csNode->child("doubleCollectBtn");
    Ref<Node> doubleBg = doubleButton->child("bg");
    if (ratio < 1) {
        for (Node* bg : {collectBg.get(), doubleBg.get()}) {
            bg->setContentWidth(bg->getContentWidth() * ratio);
        }
    }
    // The video mark and the caption side by side, centred.
    Ref<Node> icon = doubleButton->child("videoIcon");
    Ref<Node> text = doubleButton->child("text");
    const double iconWidth = icon->getBoundingBox().width;
    const double textWidth = text->getBoundingBox().width;
    const double width = iconWidth + kIconGap + textWidth;
    // The pair is centred on x = 0. With an icon 30 wide and a caption 80 wide, width is 114, the
    // icon goes to -42 and the caption to 17; with centred anchors that leaves the gap of 4
    // between -27 and -23.
    icon->setPositionX(-width / 2 + iconWidth / 2);
    text->setPositionX(width / 2 - textWidth / 2);
    if (width + kIconPadding > doubleBg->getBoundingBox().width) {
        for (Node* bg : {collectBg.get(), doubleBg.get()}) {
            // The test above compares the drawn width, but setContentWidth takes the unscaled one,
            // so the target is divided by the background's own scale.
            bg->setContentWidth((width + kIconPadding) / bg->getScaleX());
        }
    }
}

// Centres the gold icon and the amount as one row. The label's width changes with its text, so
// this has to run again after each new string.
void OfflineReward::placeGoldRow() {
    Ref<Node> icon = m_csNode->child("goldNode")->child("goldIcon");
    const double iconWidth = icon->getBoundingBox().width;
    const double labelWidth = m_goldLabel->getBoundingBox().width;
    const double width = iconWidth + kGoldGap + labelWidth;
    icon->setPositionX(-width / 2 + iconWidth / 2);
    m_goldLabel->setPositionX(width / 2 - labelWidth / 2);
}

void OfflineReward::runAmountRoll() {
    // The number part of the letter-unit text counts up with as many decimals as it has.
    const AmountRoll roll = amountRoll(BigInt{}, m_offlineReward);
    // The callback is held by the running action, so it keeps only a weak pointer: it neither
    // prolongs the dialog's life nor touches it once it is gone.
    auto show = [weak = std::weak_ptr<Node>(shared_from_this()), roll](double value) {
        auto dialog = std::static_pointer_cast<OfflineReward>(weak.lock());
        if (!dialog || !dialog->alive()) {
            return;
        }
        dialog->m_goldLabel->setString(Value(roll.text(value)));
        dialog->placeGoldRow();
    };
    // Writes the starting value at once, so the row is laid out before the action takes its first
    // step.
    show(0);
    runAction(*m_goldLabel, NumberTo(kRollTime, 0, roll.to, show, "ExponentialOut"));

    Ref<Node> goldNode = m_csNode->child("goldNode");
    // Both actions on this node change its scale, so they must not overlap. Three pulses of 0.5
    // take 1.5 seconds, and the second action waits 1.6 before its final swell, which is under way
    // when the roll ends at 2 seconds.
    runAction(*goldNode, Repeat(Sequence(ScaleTo(0.25, 1.3), ScaleTo(0.25, 1)), 3));
    runAction(*goldNode,
              Sequence(DelayTime(1.6), ScaleTo(0.8, 1.3, "ExponentialOut"), ScaleTo(0.3, 1, "BackIn")));
}

void OfflineReward::initListener() {
    addListener("ad_offlineReward", [](Dialog& dialog, const EventArgs&) {
        auto& self = static_cast<OfflineReward&>(dialog);
        // A video that finishes after the plain amount was paid changes nothing, not even the flag
        // that onClose reads.
        if (self.m_isPaid) {
            return;
        }
        self.m_isDoubleReward = true;
        self.pay();
        self.close();
    });
}

void OfflineReward::initTouchEvent() {
    // Yields the dialog only while it is alive and not closing, so a second tap during the close
    // does nothing.
    const auto live = [weak = weak_from_this()]() {
        auto dialog = std::static_pointer_cast<OfflineReward>(weak.lock());
        return dialog && dialog->alive() && !dialog->m_isClose ? dialog : nullptr;
    };
    setTouchEnded(*m_csNode->child("close"), [live](TouchRecord&, const Vec&) {
        if (auto dialog = live()) {
            dialog->pay();
            dialog->close();
        }
    });
    Ref<Node> collect = m_csNode->child("collectBtn");
    setTouchEnded(
        *collect,
        [live](TouchRecord&, const Vec&) {
            auto dialog = live();
            if (!dialog) {
                return;
            }
            markAdButton();
            SdkHelper::instance().logClickEvent("offlineReward_Collect");
            dialog->pay();
            dialog->close();
        },
        collect->child("bg"));

    Ref<Node> doubleButton = m_csNode->child("doubleCollectBtn");
    Ref<TouchRecord> touch = TouchRecord::create();
    touch->sizeNode = doubleButton->child("bg");
    // The first press marks the ad button whatever comes of it.
    touch->onBegan = [](TouchRecord&, const Vec&) { markAdButton(); };
    touch->onEnded = [live](TouchRecord&, const Vec&) {
        if (!live()) {
            return;
        }
        SdkHelper::instance().logClickEvent("offlineReward_doubleCollect");
        // Nothing is paid here. The doubled amount is paid when the ad_offlineReward event
        // arrives.
        showVideoWhenOnline(kPointID);
    };
    setTouch(*doubleButton, touch);
}

void OfflineReward::onOpen() {
    Dialog::onOpen();
    // The ad is loaded on opening so that it can be ready by the time onClose shows it. It needs
    // an earlier press on an ad button, kept in the legion data.
    if (!hasBoughtNoAds() && Player::instance().m_legion->activeClickAdButton) {
        AdsHelper::instance().loadDialogAd(kDialogAdPoint, kDialogAdTag);
    }
}

void OfflineReward::onClose() {
    Dialog::onClose();
    // Someone who took the doubled amount has already sat through a video, so no second ad
    // follows.
    if (!hasBoughtNoAds() && !m_isDoubleReward) {
        AdsHelper::instance().showDialogAd(kDialogAdPoint, kDialogAdTag);
    }
}

BigInt OfflineReward::rewardGold() const {
    return m_isDoubleReward ? m_offlineReward * 2 : m_offlineReward;
}

void OfflineReward::pay() {
    if (m_isPaid) {
        return;
    }
    // Set before the gold is added, so a call that comes back in through addGold's effects finds
    // the payment done.
    m_isPaid = true;
    const BigInt gold = rewardGold();
    Player::instance().addGold(gold, kReason);
    if (GameScene* scene = mainScene()) {
        // Without metadata or a matching text, the key itself is shown in front of the amount.
        const std::string* tip = m_meta ? m_meta->text("rewardGold") : nullptr;
        scene->showTips((tip ? *tip : std::string("rewardGold")) + gold.toUnit());
    }
}

}  // namespace cm

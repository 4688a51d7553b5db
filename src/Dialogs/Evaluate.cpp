/*
 * Runs the rating request in steps: the first star touched is kept in m_clickStar, and
 * m_hasTouchStar blocks further ones. Five stars reveal the confirm and cancel buttons, fewer
 * reveal the feedback button, and those handlers check the stored star again. Confirming sets
 * m_fromStore and opens the store link; the reward is paid only when the game comes back to the
 * foreground. That return is heard through the application listener, registered in initNode and
 * removed in onExit.
 */
#include "Dialogs/Evaluate.h"

#include <string>

#include "Dialogs/DialogPieces.h"
#include "core/BridgeNames.h"
#include "core/NativeCall.h"
#include "core/Setting.h"
#include "engine/Action.h"
#include "engine/LayerColor.h"
#include "engine/LayoutLoader.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Sprite.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Metadata/ArgsMeta.h"
#include "player/Metadata/Metadata.h"
#include "player/Player.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

constexpr double kHandGap = 20;

// Starts from nothing and grows and fades in together over half a second. The node must be made
// visible first, because initNode hides the buttons this is used on.
void popIn(Node& node) {
    node.setVisible(true);
    node.setScale(0);
    node.setOpacity(0);
    runAction(node, Spawn(ScaleTo(0.5, 1, "BounceOut"), FadeIn(0.5)));
}

// Star names count from 1, "star1" to "star5", matching the number passed to onClickStar.
Ref<Node> star(const Node& root, int i) {
    return root.child("star" + std::to_string(i));
}

}  // namespace

void Evaluate::initNode(const DialogInfo& /*info*/) {
    Ref<LayerColor> black = LayerColor::create(Color(0, 0, 0, 255));
    black->setOpacity(kBlackOpacity);
    addChild(*black);

    loadCentredLayout(*this, kLayout);
    m_hand = createFromCSFile(kHandLayout);
    m_csNode->addChild(*m_hand, 10);
    playCSAnimation(*m_hand);
    // The hand starts 20 units below the fifth star.
    const XY top = star(*m_csNode, kStarCount)->getPosition();
    m_hand->setPosition(top.x, top.y - kHandGap);
    for (const char* name : {"cancelBtn", "confirmBtn", "feedback"}) {
        m_csNode->child(name)->setVisible(false);
    }
    Application::getInstance().addListener(*this);
    SdkHelper::instance().logEvaluateEvent("evaluate_open", Value());

    const double ratio = visible().width / GameScene::kDesignWidth;
    Ref<Node> bg = m_csNode->child("bg");
    const double width = bg->getContentWidth();
    bg->setContentWidth(width * ratio);
    // With width 500, scale 1 and ratio 0.8 this gives 200 - 12 = 188. Unlike widenBackground, it
    // does not take off half the button's own width.
    m_csNode->child("close")->setPositionX(0.5 * width * bg->getScale() * ratio - 12);

    setCaption(*m_csNode->child("title"), "evaluateTitle");
    setCaption(*m_csNode->child("text"), "evaluateText1");
    setCaption(*m_csNode->child("confirmBtn")->child("text"), "GooglePlay");
    setCaption(*m_csNode->child("cancelBtn")->child("text"), "Cancel");
    setCaption(*m_csNode->child("feedback")->child("text"), "Feedback");
    // The buttons and the text shrink only on screens narrower than the design; wider ones keep
    // their laid-out size.
    if (ratio < 1) {
        for (const char* name : {"confirmBtn", "cancelBtn"}) {
            Ref<Node> button = m_csNode->child(name);
            Ref<Node> back = button->child("bg");
            back->setContentWidth(back->getContentWidth() * ratio);
            button->setPositionX(button->getPositionX() * ratio);
        }
        Ref<Node> text = m_csNode->child("text");
        text->setScale(text->getScale() * ratio);
    }
}

void Evaluate::onExit() {
    // Undoes the registration in initNode, so that no foreground call reaches a dialog that has
    // left the screen.
    Application::getInstance().removeListener(*this);
    Dialog::onExit();
}

void Evaluate::initTouchEvent() {
    // Shared by all handlers here: null once the dialog is gone or closing, otherwise a strong
    // reference that keeps it alive until the handler returns, even past close().
    auto self = [weak = weak_from_this()]() -> std::shared_ptr<Evaluate> {
        auto dialog = std::dynamic_pointer_cast<Evaluate>(weak.lock());
        return dialog && dialog->alive() ? dialog : nullptr;
    };
    for (int i = 1; i <= kStarCount; ++i) {
        setTouchEnded(*star(*m_csNode, i), [self, i](TouchRecord&, const Vec&) {
            if (auto dialog = self(); dialog && !dialog->m_hasTouchStar) {
                dialog->onClickStar(i);
            }
        });
    }
    setTouchEnded(*m_csNode->child("close"), [self](TouchRecord&, const Vec&) {
        auto dialog = self();
        if (!dialog) {
            return;
        }
        // Closing after a star was chosen is logged as a cancel with key 2, which tells it from
        // the cancel button's key 1; with no star it is logged as a plain close.
        if (dialog->m_clickStar) {
            dialog->m_closeKey = 2;
            SdkHelper::instance().logEvaluateEvent("evaluate_cancel", *dialog->m_clickStar, 2);
        } else {
            SdkHelper::instance().logEvaluateEvent("evaluate_close", Value());
        }
        dialog->close();
    });
    Ref<Node> cancel = m_csNode->child("cancelBtn");
    setTouchEnded(
        *cancel,
        [self](TouchRecord&, const Vec&) {
            // An empty optional never equals 5, so this also covers the case where no star has
            // been touched.
            if (auto dialog = self(); dialog && dialog->m_clickStar == kStarCount) {
                dialog->m_closeKey = 1;
                SdkHelper::instance().logEvaluateEvent("evaluate_cancel", kStarCount, 1);
                dialog->close();
            }
        },
        cancel->child("bg"));
    Ref<Node> confirm = m_csNode->child("confirmBtn");
    setTouchEnded(
        *confirm,
        [self](TouchRecord&, const Vec&) {
            auto dialog = self();
            if (!dialog || dialog->m_clickStar != kStarCount || Player::instance().m_legion->hasEvaluated) {
                return;
            }
            // Set before the store opens, so that the next return to the foreground finds it.
            dialog->m_fromStore = true;
            NativeCall::call(bridge::kOpenAppStoreLink,
                             {Value(g_setting().onlineValue->get("appStoreLink").textOr({}))});
            SdkHelper::instance().logEvaluateEvent("evaluate_confirm", kStarCount);
        },
        confirm->child("bg"));
    Ref<Node> feedback = m_csNode->child("feedback");
    setTouchEnded(
        *feedback,
        [self](TouchRecord&, const Vec&) {
            // The optional is tested before it is read; an empty one would have no star to
            // compare.
            if (auto dialog = self(); dialog && dialog->m_clickStar && *dialog->m_clickStar < kStarCount) {
                NativeCall::call(bridge::kSendFeedbackEmail);
                dialog->close();
            }
        },
        feedback->child("bg"));
}

void Evaluate::onClickStar(int i) {
    // Lights all the stars up to the chosen one: a touch on the third lights 1, 2 and 3.
    for (int k = 1; k <= i; ++k) {
        m_csNode->childAs<Sprite>("star" + std::to_string(k))->setImage(kLitStar);
    }
    if (i == kStarCount) {
        setCaption(*m_csNode->child("text"), "evaluateText2");
        popIn(*m_csNode->child("cancelBtn"));
        Ref<Node> confirm = m_csNode->child("confirmBtn");
        popIn(*confirm);
        const XY at = confirm->getPosition();
        // The hand moves on from the stars to point at the confirm button.
        runAction(*m_hand, MoveTo(0.2, at.x, at.y - kHandGap, "QuadraticOut"));
    } else {
        m_hand->setVisible(false);
        popIn(*m_csNode->child("feedback"));
    }
    m_clickStar = i;
    SdkHelper::instance().logEvaluateEvent("evaluate_clickstar", i);
    m_hasTouchStar = true;
}

void Evaluate::onEnterForeground() {
    // Returns to the game that did not follow a confirm are ignored.
    if (!m_fromStore || !alive()) {
        return;
    }
    // Cleared at once, so one trip to the store is handled once.
    m_fromStore = false;
    LegionData& legion = *Player::instance().m_legion;
    if (legion.hasEvaluated) {
        return;
    }
    // Marked as paid with the payment, so a second store visit pays nothing.
    const int reward = ArgsMeta::get().evaluateReward;
    Player::instance().addDiamond(BigInt(reward), "Evaluate");
    legion.setEvaluated();
    if (GameScene* scene = mainScene()) {
        // The timer belongs to the scene because the dialog closes right below; the reward is
        // captured by value for the same reason. If the text is missing, the tip shows the number
        // alone.
        scene->setTimer(1, [reward](SceneNode& node) {
            const std::string* text = Metadata::instance().text("rewardDiamond");
            static_cast<GameScene&>(node).showTips((text ? *text : std::string()) + std::to_string(reward));
        });
    }
    close();
}

}  // namespace cm

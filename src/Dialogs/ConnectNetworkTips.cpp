/*
 * Builds a dimmed, centred notice and wires its two buttons. Loading the layout fills m_csNode,
 * where the touch set-up looks up its buttons, so initNode has to run before initTouchEvent.
 */
#include "Dialogs/ConnectNetworkTips.h"

#include "Dialogs/DialogPieces.h"
#include "core/BridgeNames.h"
#include "core/NativeCall.h"
#include "engine/LayerColor.h"
#include "engine/NodeTouch.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"

namespace cm {

void ConnectNetworkTips::initNode(const DialogInfo& /*info*/) {
    Ref<LayerColor> black = LayerColor::create(Color(0, 0, 0, 255));
    black->setOpacity(kBlackOpacity);
    addChild(*black);

    loadCentredLayout(*this, kLayout);
    setCaption(*m_csNode->child("text"), "networkTips");
    setCaption(*m_csNode->child("button")->child("text"), "networkSetting");
    // Only narrower screens are adjusted: at a ratio of 0.8 a close button at x = 200 moves to
    // 160.
    if (const double ratio = visible().width / GameScene::kDesignWidth; ratio < 1) {
        Ref<Node> close = m_csNode->child("close");
        close->setPositionX(close->getPositionX() * ratio);
        Ref<Node> bg = m_csNode->child("bg");
        bg->setContentWidth(bg->getContentWidth() * ratio);
    }
}

void ConnectNetworkTips::initTouchEvent() {
    setCloseButton(*this, *m_csNode->child("close"));
    Ref<Node> button = m_csNode->child("button");
    setTouchEnded(
        *button,
        [weak = weak_from_this()](TouchRecord&, const Vec&) {
            // The handler holds only a weak reference, so a touch that comes after the dialog has
            // closed does nothing.
            auto dialog = std::static_pointer_cast<Dialog>(weak.lock());
            if (!dialog || !dialog->alive()) {
                return;
            }
            NativeCall::call(bridge::kOpenNetworkSetting);
            dialog->close();
        },
        button->child("bg"));
}

}  // namespace cm

/*
 * Offers the slot and asks for the video; the slot is added when the "ad_createParking" event
 * arrives, not on the click. The listener then updates the record, refreshes the main scene and
 * closes the dialog.
 */
#include "Dialogs/CreateParkingDialog.h"

#include "Dialogs/DialogPieces.h"
#include "engine/NodeTouch.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Player.h"
#include "services/AdsHelper.h"
#include "services/SdkHelper.h"

namespace cm {

void CreateParkingDialog::initNode(const DialogInfo& /*info*/) {
    loadCentredLayout(*this, kLayout);
    setCaption(*m_csNode->child("title"), "BuildnewParkingSpace");
    setCaption(*m_csNode->child("videoBtn")->child("text"), "freeBuild");

    widenBackground(*this, visible().width / GameScene::kDesignWidth);
    // Its own key, so the offer is not counted as the gold boost's.
    SdkHelper::instance().logClickEvent("createParking_activate");
    runLightEffect(*m_csNode->child("brightNode"));
}

void CreateParkingDialog::initListener() {
    addListener("ad_createParking", [](Dialog& dialog, const EventArgs&) {
        if (!dialog.alive()) {
            return;
        }
        // Counted before the grid is reset, so that a grid built from the record can include the
        // new slot. Without a main scene the slot is still counted.
        Player::instance().m_legion->addVideoParkCount();
        if (GameScene* scene = mainScene()) {
            scene->resetParking(true);
            scene->showNewParkingFlag();
        }
        dialog.close();
    });
}

void CreateParkingDialog::initTouchEvent() {
    setCloseButton(*this, *m_csNode->child("close"));
    Ref<Node> button = m_csNode->child("videoBtn");
    // Captures nothing of the dialog, so it needs no check that the dialog is still alive.
    setTouchEnded(
        *button, [](TouchRecord&, const Vec&) { AdsHelper::instance().showVideo(kVideoPoint); },
        button->child("bg"));
}

void CreateParkingDialog::onOpen() {
    Dialog::onOpen();
    if (GameScene* scene = mainScene()) {
        // Paired with the false in onClose, so each open must be followed by a close.
        scene->updateHandleState(true);
    }
}

void CreateParkingDialog::onClose() {
    Dialog::onClose();
    if (GameScene* scene = mainScene()) {
        scene->updateHandleState(false);
    }
}

}  // namespace cm

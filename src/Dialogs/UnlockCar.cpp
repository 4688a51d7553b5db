/*
 * Presents an unlocked car and waits for the confirm button. initNode() takes the car's id from
 * the dialog info, draws its picture and, while the newbie tutorial runs, points the finger at the
 * button. The touch handler looks the same id up again to decide whether the scene must bring in a
 * prestige car, records the tutorial step and closes.
 */
#include "Dialogs/UnlockCar.h"

#include "Dialogs/DialogPieces.h"
#include "engine/LayerColor.h"
#include "engine/NodeTouch.h"
#include "engine/Sprite.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "player/Metadata/CarListMeta.h"
#include "player/Player.h"

namespace cm {

void UnlockCar::initNode(const DialogInfo& info) {
    // Added before the layout so that it lies beneath it, darkening the game by 50 of 255, about a
    // fifth.
    Ref<LayerColor> black = LayerColor::create(Color(0, 0, 0, 255));
    black->setOpacity(kBlackOpacity);
    addChild(*black);

    loadCentredLayout(*this, kLayout);
    const Visible& area = visible();

    m_carID = info.carID.value_or(0);
    m_csNode->childAs<Sprite>("icon")->setImage(carImage(m_carID));
    updateLanguage();

    // Only the button's background narrows; its caption keeps its size.
    if (const double ratio = area.width / GameScene::kDesignWidth; ratio < 1) {
        Ref<Node> bg = m_csNode->child("confirmBtn")->child("bg");
        bg->setContentWidth(bg->getContentWidth() * ratio);
    }
    runLightEffect(*m_csNode->child("brightNode"));
    checkShowGuide();
}

void UnlockCar::updateLanguage() {
    setCaption(*m_csNode->child("title"), "UNLOCK");
    setCaption(*m_csNode->child("confirmBtn")->child("text"), "Confirm");
}

void UnlockCar::checkShowGuide() {
    if (isNewbieGuideDone()) {
        return;
    }
    GuideManager& guide = GuideManager::instance();
    guide.removeFinger();
    guide.removeClippingNode();
    // The finger hangs on the button, so it is created even without a scene; only the step's id
    // needs one.
    if (GameScene* scene = mainScene()) {
        scene->m_showingGuideId = kGuideID;
    }
    guide.createFinger(m_csNode->child("confirmBtn").get());
}

void UnlockCar::initTouchEvent() {
    Ref<Node> button = m_csNode->child("confirmBtn");
    setTouchEnded(
        *button,
        [weak = weak_from_this()](TouchRecord&, const Vec&) {
            auto dialog = std::static_pointer_cast<UnlockCar>(weak.lock());
            if (!dialog || !dialog->alive()) {
                return;
            }
            const CarListMeta::Row* car = CarListMeta::get().find(dialog->m_carID);
            GameScene* scene = mainScene();
            // An id without a row, another car type or an absent scene skips the track entrance,
            // yet the dialog still closes.
            if (car && car->type == CarListMeta::kPrestige && scene) {
                // Taken before close(), while the button still has its place on screen.
                const XY centre = dialog->m_csNode->child("confirmBtn")->convertToWorldSpace();
                scene->showUnlockPrestigeCar({dialog->m_carID, centre});
            }
            if (!isNewbieGuideDone()) {
                Player::instance().m_legion->setGuide("unlockCar");
            }
            dialog->close();
        },
        button->child("bg"));
}

}  // namespace cm

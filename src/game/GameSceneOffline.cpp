// The offline earnings offered on entry and after a return from the background, and the prize-wheel
// button that shows from its level on.

#include "engine/NodeTouch.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Metadata/ShopMeta.h"
#include "player/Player.h"
#include "screen/Dialog.h"
#include "services/SdkHelper.h"

namespace cm {

void GameScene::checkOfflineReward() {
    if (getDialog("Roullte")) {
        return;
    }
    const auto& guide = m_player->m_legion->guide;
    if (auto done = guide.find("newbieGuide"); done == guide.end() || !done->second) {
        return;
    }
    std::optional<BigInt> reward = m_player->m_legion->getOfflineReward();
    if (!reward || getDialog("OfflineReward")) {
        return;
    }
    double ratio = 1 + getTotalGoldRewardRatio();
    if (m_isVip) {
        ratio += ShopMeta::get().vipAttr().offlineRatio;
    }
    DialogInfo info;
    info.offlineReward = *reward * ratio;
    openDialog("OfflineReward", info);
    print("checkOfflineReward: " + info.offlineReward->toString());
    // No further offer until the game has been in the background and back.
    removeListener("player_updateTime");
}

void GameScene::initRoullte() {
    Ref<Node> button = m_node->child("RoullteBtn");
    button->setPositionX(button->getPositionX() * visible().width / kDesignWidth);
    setTouchEnded(*button, [weak = weak_from_this()](TouchRecord&, const Vec&) {
        auto scene = std::static_pointer_cast<GameScene>(weak.lock());
        if (!scene || !scene->alive()) {
            return;
        }
        SdkHelper::instance().logClickEvent("main_button_roullte");
        scene->openDialog("Roullte");
    });
    button->setVisible(false);
    activateRoullte();
}

// Once shown the button stays.
void GameScene::activateRoullte() {
    Ref<Node> button = m_node->child("RoullteBtn");
    if (!button->isVisible() && m_player->m_legion->level >= getFuncOpenLevel("roullte")) {
        button->setVisible(true);
    }
}

}  // namespace cm

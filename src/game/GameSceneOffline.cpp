// The offline earnings offered on entry and after a return from the background, and the prize-wheel
// button that shows from its level on.

#include "game/GameScene.h"
#include "player/Metadata/ShopMeta.h"
#include "player/Player.h"
#include "screen/Dialog.h"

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

void GameScene::initRoullte() {}

void GameScene::activateRoullte() {}

}  // namespace cm

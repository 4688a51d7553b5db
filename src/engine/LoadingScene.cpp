/*
 * On each entry, sets a timer whose callback switches scenes first and calls the bridge second.
 */
#include "engine/LoadingScene.h"

#include "core/NativeCall.h"
#include "engine/SceneManager.h"

namespace cm {

void LoadingScene::onEnter() {
    SceneNode::onEnter();
    setTimer(kShowTime, [](SceneNode&) {
        SceneManager::getInstance().switchTo("GameScene");
        NativeCall::call("showOpenAd");
    });
}

}  // namespace cm

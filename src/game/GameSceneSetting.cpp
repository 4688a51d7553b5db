// The settings drawer on the main screen, made once per run by its panel name.

#include "game/GameScene.h"
#include "screen/NodeUI.h"
#include "screen/ScreenRegistry.h"

namespace cm {

namespace {

constexpr const char* kSettingPage = "SettingPage";
constexpr int kSettingPageZOrder = 100;

}  // namespace

void GameScene::initSettingMenu() {
    if (getChildByName(kSettingPage)) {
        return;
    }
    if (Ref<NodeUI> page = createPanel(kSettingPage)) {
        addChild(*page, kSettingPageZOrder, kSettingPage);
    }
}

}  // namespace cm

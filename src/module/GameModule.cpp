#include "module/GameModule.h"

#include "Dialogs/ConnectNetworkTips.h"
#include "Dialogs/CreateParkingDialog.h"
#include "Dialogs/Evaluate.h"
#include "Dialogs/GoldBuff.h"
#include "Dialogs/LevelUp.h"
#include "Dialogs/LevelUpCar.h"
#include "Dialogs/LuckyStar_GiftBox.h"
#include "Dialogs/LuckyStar_GolddenPig.h"
#include "Dialogs/LuckyStar_Slot.h"
#include "Dialogs/OfflineReward.h"
#include "Dialogs/RewardCar.h"
#include "Dialogs/Roullte.h"
#include "Dialogs/Shop.h"
#include "Dialogs/SpeedBuff.h"
#include "Dialogs/UnlockCar.h"
#include "Dialogs/Vip.h"
#include "NodeUI/GoldBuffTab.h"
#include "NodeUI/SettingPage.h"
#include "NodeUI/ShopNode.h"
#include "NodeUI/SpeedTab.h"
#include "core/Log.h"
#include "engine/EngineBase.h"
#include "engine/SceneManager.h"
#include "game/FireTrack.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "game/LoadingScene.h"
#include "game/LoginScene.h"
#include "game/MenuScene.h"
#include "game/Phantom.h"
#include "game/Portal.h"
#include "game/Skill.h"
#include "game/StrongWind.h"
#include "game/TestScene.h"
#include "game/Thunder.h"
#include "physics/PhysicsError.h"
#include "physics/PhysicsModule.h"
#include "player/PlayerModule.h"
#include "player/TableFiles.h"
#include "screen/DialogContainer.h"
#include "screen/Scene.h"
#include "screen/ScreenRegistry.h"
#include "services/AdsHelper.h"
#include "services/PayHelper.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

// The physics layer's base module: its errors inside contact callbacks go to the error logger.
void loadPhysicsBase() {
    physics::setErrorSink([](const std::string& message) { logError(message); });
    physics::loadModule();
}

void registerScenes() {
    SceneManager& scenes = SceneManager::getInstance();
    scenes.registerScene<LoadingScene>("LoadingScene");
    scenes.registerScene<LoginScene>("LoginScene");
    scenes.registerScene<MenuScene>("MenuScene");
    scenes.registerScene<TestScene>("TestScene");
    scenes.registerScene<GameScene>("GameScene");
}

// Dialogs by "Dialogs.<name>": registerDialog<Shop>() and the like, one line per dialog.
void registerDialogs() {
    registerDialog<UnlockCar>();
    registerDialog<RewardCar>();
    registerDialog<LevelUp>();
    registerDialog<ConnectNetworkTips>();
    registerDialog<CreateParkingDialog>();
    registerDialog<Evaluate>();
    registerDialog<OfflineReward>();
    registerDialog<Roullte>();
    registerDialog<Shop>();
    registerDialog<LuckyStar_GiftBox>();
    registerDialog<LuckyStar_GolddenPig>();
    registerDialog<LuckyStar_Slot>();
    registerDialog<SpeedBuff>();
    registerDialog<GoldBuff>();
    registerDialog<Vip>();
    registerDialog<LevelUpCar>();
}

// Panels by "NodeUI.<name>": registerPanel<SpeedTab>() and the like, one line per panel.
void registerPanels() {
    registerPanel<ShopNode>();
    registerPanel<SpeedTab>();
    registerPanel<GoldBuffTab>();
    registerPanel<SettingPage>();
}

// Skills by name (the car rows' `skillID`): registerSkill<FireTrack>() and the like, one line per skill.
void registerSkills() {
    registerSkill<FireTrack>();
    registerSkill<StrongWind>();
    registerSkill<Thunder>();
    registerSkill<Phantom>();
    registerSkill<Portal>();
}

}  // namespace

StartupSteps GameModule::startupSteps(BridgeHost* bridge) {
    StartupSteps steps = engineStartupSteps(bridge, loadPhysicsBase);
    steps.loadGameModules = load;
    steps.initApplication = [initApplication = std::move(steps.initApplication)] {
        if (initApplication) {
            initApplication();
        }
        // The analytics schedule runs on the application's timer set, which its init makes. The ad
        // points start with the main screen (AdsHelper::start()).
        SdkHelper::instance();
    };
    return steps;
}

void GameModule::load() {
    useTableFiles();
    registerScenes();
    registerDialogs();
    registerPanels();
    registerSkills();
}

void GameModule::unload() {
    protectedCall(clearScreenMakers);
    protectedCall(clearSkillMakers);
    protectedCall(dropSwappedDialogs);
    protectedCall([] { Scene::noticeQueue().clear(); });
    protectedCall(GuideManager::reset);
    protectedCall(resetPlayerModule);
    protectedCall(SdkHelper::reset);
    protectedCall(AdsHelper::reset);
    protectedCall(PayHelper::reset);
    stopEngine();
}

}  // namespace cm

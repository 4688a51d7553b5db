#include "engine/EngineBase.h"

#include <functional>
#include <utility>

#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/MathExt.h"
#include "core/NativeCall.h"
#include "engine/Action.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/GLProgramState.h"
#include "engine/GameSetting.h"
#include "engine/Http.h"
#include "engine/Label.h"
#include "engine/LabelFrame.h"
#include "engine/LayerColor.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/MouseListener.h"
#include "engine/Node.h"
#include "engine/ObjectRegistry.h"
#include "engine/RichText.h"
#include "engine/SceneManager.h"
#include "engine/SceneNode.h"
#include "engine/ScrollView.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/TouchAllListener.h"
#include "engine/TouchListener.h"
#include "engine/UI.h"
#include "host/ActionManager.h"
#include "host/ObjectTable.h"
#include "host/TouchDispatcher.h"

namespace cm {

void loadEngineBaseModule() {
    installObjectModel();
    // The game's random draws all come from the math extensions' source.
    Application::getInstance().hooks().seedRandom = [](uint32_t seed) { mathx::seedRandom(seed); };
    loadDirectorModule();
    // In the engine layer's load order: listeners, Node, the scene base, sprites, ..., the scene
    // manager, audio.
    loadGLProgramStateModule();
    loadTouchListenerModule();
    loadTouchAllListenerModule();
    loadMouseListenerModule();
    loadNodeModule();
    loadSceneNodeModule();
    loadSpriteModule();
    loadLayoutModule();
    loadUIModule();
    loadLayerColorModule();
    loadListViewModule();
    loadScrollViewModule();
    loadLabelModule();
    loadLabelFrameModule();
    loadRichTextModule();
    // A reload empties the skeleton caches.
    loadSkeletonModule();
    loadSceneManagerModule();
    loadAudioModule();
}

StartupSteps engineStartupSteps(BridgeHost* bridge, std::function<void()> loadPhysicsBase) {
    StartupSteps steps;
    steps.bridge = bridge;
    steps.loadEngineBase = loadEngineBaseModule;
    steps.loadPhysicsBase = std::move(loadPhysicsBase);
    steps.initApplication = [] { Application::getInstance().init(); };
    return steps;
}

void stopEngine() {
    // Each step on its own, so one that fails does not keep the rest from running. Services first: they
    // leave the application's update set on the way out.
    const std::function<void()> steps[] = {
        Http::destroyInstance,
        GameSetting::destroyInstance,
        [] { EventDispatcher::instance().reset(); },
        Application::destroyInstance,
        SceneManager::destroyInstance,
        resetLayoutModule,
        SpriteFrameCache::destroyInstance,
        TextureCache::destroyInstance,
        // The scenes leave the stage here; a node that leaves still reaches the audio service.
        unloadDirectorModule,
        Audio::destroyInstance,
        [] { host::ActionManager::shared().clear(); },
        [] { host::TouchDispatcher::shared().clear(); },
        [] { host::ObjectTable::shared().clear(); },
        resetObjectModel,
        NativeCall::reset,
    };
    for (const auto& step : steps) {
        protectedCall(step);
    }
}

}  // namespace cm

/*
 * Brings the engine layer up and takes it down. The load function runs the module loaders in a
 * fixed order, engineStartupSteps wraps that load, the physics load and the application's init as
 * callables for the start-up code to run later, and stopEngine clears the singletons and host
 * tables that a running game has filled.
 */
#include "engine/EngineBase.h"

#include <utility>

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
#include "engine/MouseListener.h"
#include "engine/Node.h"
#include "engine/ObjectRegistry.h"
#include "engine/RichText.h"
#include "engine/SceneManager.h"
#include "engine/SceneNode.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/TouchAllListener.h"
#include "engine/TouchListener.h"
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
    loadLayerColorModule();
    loadLabelModule();
    loadLabelFrameModule();
    loadRichTextModule();
    // A reload empties the skeleton caches.
    loadSkeletonModule();
    loadSceneManagerModule();
    loadAudioModule();
}

// Runs nothing itself. The steps keep the bridge pointer as given, so the bridge must outlive
// their use. The physics load comes in as a parameter, which keeps this layer free of any physics
// include.
StartupSteps engineStartupSteps(BridgeHost* bridge, std::function<void()> loadPhysicsBase) {
    StartupSteps steps;
    steps.bridge = bridge;
    steps.loadEngineBase = loadEngineBaseModule;
    steps.loadPhysicsBase = std::move(loadPhysicsBase);
    // Looks the application up when the step runs, so the step never holds an instance that
    // stopEngine has destroyed.
    steps.initApplication = [] { Application::getInstance().init(); };
    return steps;
}

void stopEngine() {
    // Services first: they leave the application's update set on the way out.
    Http::destroyInstance();
    GameSetting::destroyInstance();
    Audio::destroyInstance();
    Application::destroyInstance();
    SceneManager::destroyInstance();
    resetLayoutModule();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    unloadDirectorModule();
    // The host's shared tables outlive a stop: they are emptied, not destroyed, and serve the next
    // start. They come after the engine's singletons, so that scenes and caches are let go while
    // the host objects behind them are still in the table.
    host::ActionManager::shared().clear();
    host::TouchDispatcher::shared().clear();
    host::ObjectTable::shared().clear();
    resetObjectModel();
    NativeCall::reset();
}

}  // namespace cm

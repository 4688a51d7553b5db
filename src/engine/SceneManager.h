#pragma once
// Scenes by module name, the running scene, and switching between scenes with a
// short fade through a bare scene.
//
// Scene modules are factories entered by name in one place at start-up
// (registerScene); nothing is entered by itself.
//
// A switch: the running scene fades out under a touch mask; a bare scene takes
// its place; on the bare scene's second frame the new scene is made and run
// under a dark layer (with a mask) that fades out and removes itself. With
// isForEditor of g_setting the fades take no time. A switch asked for during
// a switch is dropped.
//
// g_scene names the running scene. Between the old scene's exit and the new
// scene's start it names the bare scene, whose update list still lives. A new
// scene that cannot be made (no such module, or its making throws) is logged,
// the switch ends, and the old scene runs on.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Value.h"
#include "engine/SceneNode.h"

namespace cm {

// The arguments a scene's create receives (at most three through switchTo).
using SceneArgs = std::vector<Value>;
using SceneFactory = std::function<Ref<SceneNode>(const SceneArgs&)>;

// The running scene, set only by the scene manager; null before the first.
const Ref<SceneNode>& g_scene();

class SceneManager {
public:
    static constexpr int kMaskZOrder = 20000000;
    static constexpr int kShadeOpacity = 200;
    static constexpr double kFadeTime = 0.1;
    static constexpr size_t kMaxSwitchArgs = 3;

    static SceneManager& getInstance();
    // Ends the instance: no scenes entered, none running (between tests, and when the engine stops).
    static void destroyInstance();

    // Throws std::logic_error for a name entered already or an empty factory.
    void registerScene(const std::string& sceneName, SceneFactory factory);
    // A class whose create takes no arguments; the arguments are not used.
    template <class T>
    void registerScene(const std::string& sceneName) {
        registerScene(sceneName, [](const SceneArgs&) -> Ref<SceneNode> { return SceneNode::create<T>(); });
    }
    bool hasScene(const std::string& sceneName) const { return m_factories.count(sceneName) != 0; }

    // Throws std::runtime_error for a name with no module, or a module that gives no scene.
    Ref<SceneNode> createScene(const std::string& sceneName, const SceneArgs& args = {});
    // Creates the scene and runs it; nothing changes when it cannot be made (the error goes on).
    Ref<SceneNode> runWithSceneName(const std::string& sceneName, const SceneArgs& args = {});
    // The manager's running scene and g_scene; the director replaces the running scene by it, or runs
    // it first when none runs.
    void runScene(const Ref<SceneNode>& scene);
    // Arguments beyond the third are logged and left out.
    void switchTo(const std::string& sceneName, const SceneArgs& args = {});
    // A bare scene replaces the running one; its timer of `delay` s runs the callback.
    Ref<SceneNode> runBareScene(double delay, std::function<void()> callback);

    const Ref<SceneNode>& runningScene() const { return m_runningScene; }
    bool isSwitching() const { return m_isSwitching; }

    Ref<SceneNode> m_runningScene;
    bool m_isSwitching = false;

private:
    friend const Ref<SceneNode>& g_scene();
    void fadeOut(const Ref<SceneNode>& old, const std::string& sceneName, const SceneArgs& args);
    void endStep(const Ref<SceneNode>& old, const std::string& sceneName, const SceneArgs& args);
    void startNewScene(const Ref<SceneNode>& old, const std::string& sceneName, const SceneArgs& args);
    void restore(const Ref<SceneNode>& old);
    void runOnDirector(SceneNode& scene);

    std::map<std::string, SceneFactory> m_factories;
    Ref<SceneNode> m_current;
    // The mask over the scene that fades out.
    Ref<Node> m_mask;
};

// The manager's part of the engine layer's load: the running scene's update list is where plain
// nodes schedule, and the application runs its first scene and its reload's bare scene here.
void loadSceneManagerModule();

}  // namespace cm

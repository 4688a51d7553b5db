/*
 * Runs scenes through the director and carries a switch over several frames. switchTo checks the
 * request and hands it to fadeOut; the fade's last action calls endStep, which puts a bare scene
 * on; that scene's timer calls startNewScene, which either runs the new scene or calls restore.
 * m_runningScene keeps naming the old scene until the new one runs, while m_current, which g_scene
 * returns, moves to the bare scene. m_isSwitching is set in switchTo and must be cleared on each
 * way out, or no later switch starts.
 */
#include "engine/SceneManager.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>

#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "core/Setting.h"
#include "engine/Action.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "host/DrawList.h"
#include "host/Node.h"
#include "host/ObjectTable.h"

namespace cm {

namespace {

// The dark layer over a new scene: a quad of the node's colour and opacity over its content.
class ShadeQuad : public host::Node {
public:
    static constexpr std::string_view kTypeName = "SceneShade";
    using host::Node::Node;
    void draw(host::DrawList& out, const host::Affine& world, host::Color4B shown) override {
        const host::Size2 size = contentSize();
        const host::QuadUV uv{{0, 1, 0, 1}, {1, 1, 0, 0}};
        out.addQuad(nullptr, host::BlendFunc{}, program(), world, {0, 0, size.width, size.height}, uv, shown);
    }
};

class SceneShade : public Node {
public:
    static constexpr std::string_view kModuleName = "SceneShade";
    template <class... Args>
    static host::Handle createNode(Args&&...) {
        return makeHost<ShadeQuad>();
    }
};

// An empty record that swallows every touch; it ignores the scene's lock so that no record of the
// scene beneath, not even one that ignores the lock itself, is reached during a switch.
Ref<TouchRecord> maskRecord() {
    Ref<TouchRecord> mask = TouchRecord::create();
    mask->isIgnoreLock = true;
    return mask;
}

// Ends the switch however the step is left.
struct SwitchDone {
    bool& flag;
    ~SwitchDone() { flag = false; }
};

}  // namespace

SceneManager& SceneManager::getInstance() {
    return InstanceSlot<SceneManager>::get();
}

void SceneManager::destroyInstance() {
    InstanceSlot<SceneManager>::destroy();
}

// The reference is to the manager's field, so it follows later changes of scene; copy the Ref to
// hold on to one scene.
const Ref<SceneNode>& g_scene() {
    return SceneManager::getInstance().m_current;
}

void SceneManager::registerScene(const std::string& sceneName, SceneFactory factory) {
    if (!factory) {
        throw std::logic_error(fmt::format("registerScene: no factory given for \"{}\"", sceneName));
    }
    if (!m_factories.emplace(sceneName, std::move(factory)).second) {
        throw std::logic_error(
            fmt::format("registerScene: the scene module \"{}\" is entered already", sceneName));
    }
}

Ref<SceneNode> SceneManager::createScene(const std::string& sceneName, const SceneArgs& args) {
    auto it = m_factories.find(sceneName);
    if (it == m_factories.end()) {
        throw std::runtime_error(fmt::format("no scene module \"{}\"", sceneName));
    }
    Ref<SceneNode> scene = it->second(args);
    if (!scene || !scene->alive()) {
        throw std::runtime_error(fmt::format("the scene module \"{}\" gave no scene", sceneName));
    }
    return scene;
}

Ref<SceneNode> SceneManager::runWithSceneName(const std::string& sceneName, const SceneArgs& args) {
    Ref<SceneNode> scene = createScene(sceneName, args);
    runScene(scene);
    return scene;
}

void SceneManager::runOnDirector(SceneNode& scene) {
    Director& director = Director::getInstance();
    if (director.hasRunningScene()) {
        director.replaceScene(scene);
    } else {
        director.runWithScene(scene);
    }
}

void SceneManager::runScene(const Ref<SceneNode>& scene) {
    if (!scene || !scene->alive()) {
        logError("runScene: the scene is gone");
        return;
    }
    m_runningScene = scene;
    m_current = scene;
    runOnDirector(*scene);
}

void SceneManager::switchTo(const std::string& sceneName, const SceneArgs& args) {
    if (m_isSwitching) {
        return;
    }
    // m_runningScene and not m_current: the manager's own bare scenes go only into m_current, so
    // they are not what fades here.
    const Ref<SceneNode> old = m_runningScene;
    if (!old || !old->alive()) {
        logError(fmt::format("switchTo \"{}\": no scene was run through the scene manager", sceneName));
        return;
    }
    // Known before anything fades, so that a missing module leaves the old scene as it is.
    if (!hasScene(sceneName)) {
        logError(fmt::format("switchTo: no scene module \"{}\"", sceneName));
        return;
    }
    SceneArgs kept = args;
    if (kept.size() > kMaxSwitchArgs) {
        logError(fmt::format("switchTo \"{}\": {} arguments given, the scene gets the first {}", sceneName,
                             kept.size(), kMaxSwitchArgs));
        kept.resize(kMaxSwitchArgs);
    }
    // Set only after the checks have passed, since the early returns above have nothing that would
    // clear it.
    m_isSwitching = true;
    fadeOut(old, sceneName, kept);
}

void SceneManager::fadeOut(const Ref<SceneNode>& old, const std::string& sceneName, const SceneArgs& args) {
    // The manager is reached afresh: it may have been ended (between tests) while the fade ran.
    auto end = CallFunc([weak = std::weak_ptr<SceneNode>(old), sceneName, args] {
        SceneManager& manager = getInstance();
        if (Ref<SceneNode> scene = weak.lock(); scene && scene->alive()) {
            manager.endStep(scene, sceneName, args);
        } else {
            // With the old scene gone no later step will run to clear the flag, and switchTo would
            // drop each request from here on.
            manager.m_isSwitching = false;
        }
    });
    if (g_setting().isForEditor) {
        runAction(*old, Sequence(DelayTime(0), end));
    } else {
        old->setCascadeOpacityEnabled(true);
        runAction(*old, Sequence(FadeOut(kFadeTime), end));
    }
    m_mask = Node::create();
    old->addChild(*m_mask, kMaskZOrder);
    setTouchForMask(*m_mask, maskRecord());
}

void SceneManager::endStep(const Ref<SceneNode>& old, const std::string& sceneName, const SceneArgs& args) {
    // Kept by the host until the new scene runs, so that a failure can put it back.
    host::ObjectTable::shared().retain(old->handle());
    Ref<SceneNode> bare = SceneNode::create();
    runOnDirector(*bare);
    m_current = bare;
    // The timer fires once, from the bare scene's own update. The callback holds the old scene's
    // wrapper strongly, as restore may need it.
    bare->setTimer(0,
                   [old, sceneName, args](SceneNode&) { getInstance().startNewScene(old, sceneName, args); });
}

void SceneManager::startNewScene(const Ref<SceneNode>& old, const std::string& sceneName,
                                 const SceneArgs& args) {
    // The flag stays true until this function returns, so a switchTo made from the new scene's
    // init is dropped.
    SwitchDone done{m_isSwitching};
    Ref<SceneNode> scene;
    try {
        scene = createScene(sceneName, args);
    } catch (const std::exception& e) {
        logError(fmt::format("switchTo \"{}\": {}", sceneName, e.what()));
        restore(old);
        return;
    }
    runScene(scene);
    // Gives back the retain of endStep. It must follow createScene, because a failure there still
    // needs the old scene for restore.
    host::ObjectTable::shared().release(old->handle());
    m_mask = nullptr;

    const Visible& v = visible();
    Ref<SceneShade> shade = Node::createAs<SceneShade>();
    shade->setContentSize(v.width, v.height);
    shade->setPosition(v.leftBottom.x, v.leftBottom.y);
    shade->setColor(0, 0, 0);
    // 200 of 255 is about 78% black at the start. Touches stay blocked until RemoveAction takes
    // the shade away, though m_isSwitching is false as soon as this function returns.
    shade->setOpacity(kShadeOpacity);
    setTouchForMask(*shade, maskRecord());
    scene->addChild(*shade, kMaskZOrder);
    runAction(*shade, Sequence(FadeOut(g_setting().isForEditor ? 0 : kFadeTime), RemoveAction()));
}

// Undoes the fade and the exit of the old scene. m_runningScene needs no change, since it still
// names that scene.
void SceneManager::restore(const Ref<SceneNode>& old) {
    if (m_mask) {
        m_mask->removeFromParent();
        m_mask = nullptr;
    }
    if (!old->alive()) {
        return;
    }
    // A fade leaves the opacity at 0, and onExit dropped the update list; without a new list
    // addToUpdateList would refuse nodes.
    old->setOpacity(255);
    old->renewUpdateList();
    old->scheduleUpdate();
    m_current = old;
    runOnDirector(*old);
    // Released last, once the director has the scene again, because the retain may be all that
    // kept the host scene alive.
    host::ObjectTable::shared().release(old->handle());
}

// m_runningScene is left as it was, so a later switchTo still looks at the scene run before this
// one.
Ref<SceneNode> SceneManager::runBareScene(double delay, std::function<void()> callback) {
    Ref<SceneNode> bare = SceneNode::create();
    bare->setTimer(delay, [callback = std::move(callback)](SceneNode&) { callback(); });
    runOnDirector(*bare);
    m_current = bare;
    return bare;
}

void loadSceneManagerModule() {
    // The scene is looked up at each call and not captured, so nodes schedule on whichever scene
    // is current. The result is null before the first scene and after the current scene's onExit.
    Node::setSceneUpdateListSource([]() -> UpdateList* {
        const Ref<SceneNode>& scene = g_scene();
        return scene ? scene->updateList() : nullptr;
    });
    ApplicationHooks& hooks = Application::getInstance().hooks();
    hooks.runWithSceneName = [](const std::string& sceneName) {
        SceneManager::getInstance().runWithSceneName(sceneName);
    };
    hooks.runBareScene = [](double delay, std::function<void()> callback) {
        SceneManager::getInstance().runBareScene(delay, std::move(callback));
    };
}

}  // namespace cm

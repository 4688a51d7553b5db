/*
 * Steps a scene once per frame: the host calls update, which clamps the delta and drives the
 * scene's timers and then the nodes in its update list. init must have run before setTimer or
 * addToUpdateList is used, since it makes both objects. onExit drops the list and the event
 * handlers, so renewUpdateList is needed before the scene goes on stage again. Callbacks handed to
 * the dispatcher and the timer hold the scene weakly.
 */
#include "engine/SceneNode.h"

#include <algorithm>
#include <stdexcept>

#include "core/Log.h"
#include "host/ObjectTable.h"
#include "host/Scene.h"

namespace cm {

host::Handle SceneNode::makeHostScene() {
    return makeHost<host::Scene>();
}

void SceneNode::init() {
    m_timer = Timer::create(this);
    m_updateList = std::make_unique<UpdateList>();
    m_lockTouch = 0;
    scheduleUpdate();
}

void SceneNode::onEnter() {
    Node::onEnter();
}

void SceneNode::onExit() {
    Node::onExit();
    m_updateList.reset();
    EventDispatcher::instance().removeAllListener(*this);
}

float SceneNode::clampDelta(float delta) {
    return std::clamp(delta, kMinDelta, kMaxDelta);
}

void SceneNode::update(float delta) {
    // A frame of 0.5 s counts as 0.1 s, and one of 0.004 s as 1/60 s, so timers part from real
    // time outside these bounds.
    const float step = clampDelta(delta);
    // A timer callback may replace or free this scene: hold it for the step.
    const Ref<Node> keep = self();
    if (m_timer) {
        m_timer->update(step);
    }
    // Tested after the timers, because a timer callback may have replaced the scene and so run
    // onExit, which drops the list.
    if (m_updateList) {
        m_updateList->update(step);
    }
}

void SceneNode::addListener(const std::string& key, EventHandler func) {
    std::weak_ptr<Node> weak = weak_from_this();
    EventDispatcher::instance().addListener(
        *this, key, [weak, func = std::move(func)](const EventArgs& args) {
            if (auto scene = std::static_pointer_cast<SceneNode>(weak.lock())) {
                func(*scene, args);
            }
        });
}

void SceneNode::removeListener(const std::string& key) {
    EventDispatcher::instance().removeListener(*this, key);
}

TimerKey SceneNode::setTimer(double delayTime, std::function<void(SceneNode&)> listener,
                             std::optional<std::string> key, int triggerTotal) {
    if (!m_timer) {
        throw std::logic_error("setTimer: the scene has no timer set before init");
    }
    // The scene owns m_timer, so a strong reference here would keep the scene alive through its
    // own callback.
    std::weak_ptr<Node> weak = weak_from_this();
    return m_timer->setTimer(
        delayTime,
        [weak, listener = std::move(listener)] {
            if (auto scene = std::static_pointer_cast<SceneNode>(weak.lock())) {
                listener(*scene);
            }
        },
        std::move(key), triggerTotal);
}

bool SceneNode::addToUpdateList(Node& node) {
    if (!m_updateList) {
        logError("addToUpdateList: the scene has left the stage and its update list is gone");
        return false;
    }
    return node.scheduleUpdate(m_updateList.get());
}

void SceneNode::removeFromUpdateList(Node& node) {
    // A node scheduled on some other list is left alone.
    if (m_updateList && node.scheduledList() == m_updateList.get()) {
        node.unscheduleUpdate();
    }
}

void loadSceneNodeModule() {
    // Entered under the host's scene type: the module name differs from the host's class name.
    NodeClass& sceneClass = classOf<SceneNode>();
    const host::TypeId id = host::ObjectTable::shared().typeIdFor(host::Scene::kTypeName);
    sceneClass.classID = id;
    sceneClass.className = std::string(host::Scene::kTypeName);
    // A second call finds the id taken and throws.
    if (!cppNodeClassList().try_emplace(id, &sceneClass).second) {
        throw std::logic_error("must not be register");
    }
}

}  // namespace cm

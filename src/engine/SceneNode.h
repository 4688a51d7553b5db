#pragma once
// The base of every scene: a host scene under a node wrapper with its own
// timer set, an update list of nodes stepped with a clamped delta, its event
// handlers and the touch-lock count that the touch records made in it obey.
//
// Life: create (host scene, wrapper, init) -> run or replace -> onEnter ->
// update every frame while it runs -> onExit when replaced: the update list and
// the event handlers are gone from then and its timers are no longer stepped.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/EventDispatcher.h"
#include "core/Timer.h"
#include "core/UpdateList.h"
#include "engine/Node.h"

namespace cm {

class SceneNode : public Node {
public:
    static constexpr std::string_view kModuleName = "SceneNode";
    // The scene's own timers and its update list see the frame's delta within these bounds.
    static constexpr float kMinDelta = 1.0f / 60;
    static constexpr float kMaxDelta = 0.1f;

    using EventHandler = std::function<void(SceneNode&, const EventArgs&)>;

    // A new scene of class T (this class or one derived): the host scene, its wrapper registered under
    // T's class, then T::init(args...). A subclass's init calls SceneNode::init() first.
    template <class T = SceneNode, class... Args>
    static Ref<T> create(Args&&... args) {
        static_assert(std::is_base_of_v<SceneNode, T>);
        return Node::createAs<T>(std::forward<Args>(args)...);
    }
    template <class... Args>
    static host::Handle createNode(Args&&...) {
        return makeHostScene();
    }

    // The timer set, the empty update list, a lock count of 0, and the host's per-frame update.
    void init();
    void onEnter() override;
    // Drops the update list and every event handler of the scene.
    void onExit() override;
    // Steps the timer set, then the update list, with the clamped delta.
    void update(float delta) override;
    static float clampDelta(float delta);

    // Asked by whatever takes the screen over the game (the full-screen video player, the level-up
    // dialog); every scene has them, and a scene with a game to stop overrides both.
    virtual void pauseGame() {}
    virtual void resumeGame() {}

    // func is called with the scene and the event's arguments.
    void addListener(const std::string& key, EventHandler func);
    void removeListener(const std::string& key);
    // A timer on the scene's set; its callback receives the scene.
    TimerKey setTimer(double delayTime, std::function<void(SceneNode&)> listener,
                      std::optional<std::string> key = std::nullopt, int triggerTotal = 1);

    // The count is not clamped: an unlock without a lock takes it below 0.
    void lockTouch() { ++m_lockTouch; }
    void unlockTouch() { --m_lockTouch; }
    void onUnlockTouch() { --m_lockTouch; }

    // The host's per-frame call of this scene's update: a scene is in no update list itself, so an
    // owner's list is ignored. False for a dead scene.
    bool scheduleUpdate(UpdateList* /*ownerList*/ = nullptr) override {
        scheduleHostUpdate();
        return alive();
    }
    void unscheduleUpdate() override { unscheduleHostUpdate(); }
    // Logged and refused once the list is gone.
    bool addToUpdateList(Node& node);
    void removeFromUpdateList(Node& node);
    // Null once onExit dropped it.
    UpdateList* updateList() const { return m_updateList.get(); }
    // A fresh empty list, for a scene put back on stage after its exit.
    void renewUpdateList() { m_updateList = std::make_unique<UpdateList>(); }

    std::unique_ptr<Timer> m_timer;
    std::unique_ptr<UpdateList> m_updateList;
    int m_lockTouch = 0;

private:
    static host::Handle makeHostScene();
};

// Enters SceneNode under the host's scene class, so that a scene handle met anywhere gets this class.
void loadSceneNodeModule();

}  // namespace cm

#pragma once
// The base of the game's panels: widgets built from layout files that stay on
// the main screen while it runs. A panel class names its module
// "NodeUI.<name>" in kModuleName; a layout names it by class "<name>".
//
// Life: made (create, or a custom-class node of a layout: init then initData)
// -> enters the tree (initNode, initListener, initTouchEvent, on every entry)
// -> leaves (onExit: listeners and the date listener dropped). Its timer set
// and per-frame update start with its first setTimer.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/EventDispatcher.h"
#include "core/Timer.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "player/DateManager.h"
#include "player/Object.h"

namespace cm {

class Metadata;

class NodeUI : public Node {
public:
    static constexpr std::string_view kModuleName = "NodeUI";

    using EventHandler = std::function<void(NodeUI&, const EventArgs&)>;

    // A panel of class T: with T::fileName() (a layout file) the layout's root made as T, else a plain
    // node; then init().
    template <class T>
    static Ref<T> create() {
        static_assert(std::is_base_of_v<NodeUI, T>);
        if (!T::fileName().empty()) {
            Ref<T> panel = std::dynamic_pointer_cast<T>(createFromLayout(T::fileName(), T::kModuleName));
            if (panel) {
                panel->init();
            }
            return panel;
        }
        return Node::createAs<T>();
    }
    // The layout file of panels made by create; none for the panels named in a layout.
    static std::string_view fileName() { return {}; }

    // ---- Hooks
    // The members, then initData. The layout loader calls it on every custom-class node it loads.
    void init();
    virtual void initData() {}
    virtual void initNode() {}
    virtual void initListener() {}
    virtual void initTouchEvent() {}
    // The Node hook, then initNode, initListener, initTouchEvent.
    void onEnter() override;
    // The Node hook, then every listener and the date listener dropped.
    void onExit() override;
    // Advances the timer set; overrides run the base first.
    void update(float delta) override;

    // ---- Timers and listeners
    // The first one makes the timer set and schedules the panel's update.
    TimerKey setTimer(double delayTime, std::function<void(NodeUI&)> listener,
                      std::optional<std::string> key = std::nullopt, int triggerTotal = 1);
    void removeTimer(const TimerKey& key);
    void addListener(const std::string& key, EventHandler handler);
    void removeListener(const std::string& key);
    // One date listener per panel; a second handler of one kind replaces the first.
    void addDateListener(const std::string& eventID, std::function<void(NodeUI&, DateManager&)> onEvent);

    // A false result has the running scene show the error code (nothing for an empty code).
    bool checkResult(bool ret, std::string_view errorCode);
    const OpResult& checkResult(const OpResult& result);

    std::shared_ptr<DateListener> m_dateListener;
    DateManager* m_dateManager = nullptr;
    Metadata* m_meta = nullptr;
    std::unique_ptr<Timer> m_timer;
    bool m_isRegisterEvent = false;

private:
    // The layout's root made as the entered panel class of the module; null (logged) when the file's
    // root is not one.
    static Ref<Node> createFromLayout(std::string_view fileName, std::string_view moduleName);
};

}  // namespace cm

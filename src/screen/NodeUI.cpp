/*
 * Takes a panel through set-up, entry and exit, and ties its timers and handlers to its life. init
 * resets the fields before initData runs, so that hook can rely on them. Listeners are dropped on
 * exit, so those that must survive a re-entry belong in the hooks that onEnter runs each time.
 * Callbacks are wrapped by whileNode, which holds the panel weakly.
 */
#include "screen/NodeUI.h"

#include "player/Metadata/Metadata.h"
#include "screen/ScreenOps.h"

namespace cm {

Ref<Node> NodeUI::createFromLayout(std::string_view fileName, std::string_view moduleName) {
    // "NodeUI.NoticeBoard" gives "NoticeBoard". Without a dot, find returns npos, npos + 1 wraps
    // to 0 and the whole name is kept.
    const std::string_view className = moduleName.substr(moduleName.find('.') + 1);
    return createFromCSFile(fileName, className);
}

void NodeUI::init() {
    m_dateListener = nullptr;
    // Null if the date manager has not started yet; addDateListener sets it again.
    m_dateManager = DateManager::started() ? &DateManager::instance() : nullptr;
    m_meta = &Metadata::instance();
    m_timer = nullptr;
    m_isRegisterEvent = false;
    initData();
}

void NodeUI::onEnter() {
    Node::onEnter();
    initNode();
    initListener();
    initTouchEvent();
}

void NodeUI::onExit() {
    Node::onExit();
    dropScreenListeners(*this, m_dateListener);
}

void NodeUI::update(float delta) {
    if (m_timer) {
        m_timer->update(delta);
    }
}

TimerKey NodeUI::setTimer(double delayTime, std::function<void(NodeUI&)> listener,
                          std::optional<std::string> key, int triggerTotal) {
    if (!m_timer) {
        m_timer = Timer::create(this);
        // Scheduled together with making the timer set, so later timers do not schedule the update
        // again.
        scheduleUpdate();
    }
    return m_timer->setTimer(delayTime, whileNode(*this, std::move(listener)), std::move(key), triggerTotal);
}

void NodeUI::removeTimer(const TimerKey& key) {
    if (m_timer) {
        m_timer->removeTimer(key);
    }
}

void NodeUI::addListener(const std::string& key, EventHandler handler) {
    EventDispatcher::instance().addListener(*this, key, whileNode(*this, std::move(handler)));
}

void NodeUI::removeListener(const std::string& key) {
    EventDispatcher::instance().removeListener(*this, key);
}

void NodeUI::addDateListener(const std::string& eventID, std::function<void(NodeUI&, DateManager&)> onEvent) {
    // An unknown eventID throws here, before m_dateManager is touched.
    addDateCall(*this, m_dateListener, eventID, whileNode(*this, std::move(onEvent)));
    m_dateManager = &DateManager::instance();
}

bool NodeUI::checkResult(bool ret, std::string_view errorCode) {
    return checkScreenResult(ret, errorCode);
}

const OpResult& NodeUI::checkResult(const OpResult& result) {
    checkScreenResult(result.ok, result.code);
    return result;
}

}  // namespace cm

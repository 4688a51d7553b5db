/*
 * Drives a dialog through its life with its own timer and two flags. The open delay and the
 * retries of close() are timers that move only while update is called. The flag m_isOpen admits
 * closing by a touch on the mask; m_isClose, set as the first step of closing, blocks a late
 * opening and a second closing. Opening and closing each play a named animation or a plain fade,
 * whose end carries the next step.
 */
#include "screen/Dialog.h"

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/LayerColor.h"
#include "engine/LayoutLoader.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "player/Metadata/Metadata.h"
#include "screen/ScreenOps.h"

namespace cm {

namespace {

constexpr std::string_view kDialogFolder = "Dialogs.";

}  // namespace

std::string Dialog::dialogName() const {
    // The prefix counts only at the very start; other module names come back whole, and a node
    // without a class gives an empty name.
    const std::string& module = nodeClass() ? nodeClass()->moduleName() : std::string();
    return module.rfind(kDialogFolder, 0) == 0 ? module.substr(kDialogFolder.size()) : module;
}

void Dialog::init(const DialogInfo& info) {
    setCascadeOpacityEnabled(true);
    m_dialogList.clear();
    m_dateListener = nullptr;
    m_dateManager = DateManager::started() ? &DateManager::instance() : nullptr;
    m_meta = &Metadata::instance();
    // The timer must exist before the hooks below, which may call setTimer. fitMainBg looks into
    // m_csNode, so it has to follow the hooks that can set it.
    m_timer = Timer::create(this);
    scheduleUpdate();
    setVisible(false);
    if (!noMask()) {
        initMaskLayer();
    }
    initData(info);
    initNode(info);
    fitMainBg();
    initListener();
}

void Dialog::fitMainBg() {
    if (!m_csNode || !m_csNode->getChildByName("mainbg")) {
        return;
    }
    m_csNode->child("mainbg")->fitScreen();
    // Only an explicit false stops here; an unset option still moves the button.
    if (m_isFitClose == false) {
        return;
    }
    if (Ref<Node> closeButton = m_csNode->getChildByName("close", true)) {
        const Visible& area = visible();
        // Both places are the top left corner, seen from a lower left or a central origin: an area
        // of 640 by 960 gives (0, 960) or (-320, 480).
        if (m_csNode->getName() == "Scene") {
            closeButton->setPosition(0, area.height);
        } else {
            closeButton->setPosition(-0.5 * area.width, 0.5 * area.height);
        }
    }
}

void Dialog::initMaskLayer() {
    m_maskLayer = LayerColor::create(Color(0, 0, 0, 255));
    m_maskLayer->setOpacity(kMaskStartOpacity);
    addChild(*m_maskLayer);
    Ref<TouchRecord> touch = TouchRecord::create();
    std::weak_ptr<Node> weak = weak_from_this();
    touch->onEnded = [weak](TouchRecord&, const Vec& point) {
        auto dialog = std::static_pointer_cast<Dialog>(weak.lock());
        if (!dialog || !dialog->alive()) {
            return;
        }
        dialog->onTouchMask();
        // Checked after onTouchMask, which may itself have closed the dialog. A touch that ends
        // before onOpen is not taken as a quick exit either.
        if (!dialog->isQuickExit() || !dialog->m_csNode || !dialog->m_isOpen) {
            return;
        }
        std::optional<Rect> box = dialog->getQuickRect();
        if (!box) {
            box = dialog->m_csNode->child("bg")->getBoundingBox();
        }
        if (!box->isContainsPoint(point)) {
            dialog->close();
        }
    };
    setTouchForMask(*m_maskLayer, touch);
}

void Dialog::onEnter() {
    Node::onEnter();
}

void Dialog::onExit() {
    Node::onExit();
    dropScreenListeners(*this, m_dateListener);
}

void Dialog::open(double delayTime) {
    setTimer(delayTime, [](Dialog& dialog) {
        // close() may have come during the delay; the dialog must then stay hidden and silent.
        if (dialog.m_isClose) {
            return;
        }
        dialog.setVisible(true);
        if (const std::string sound = dialog.openSound(); !sound.empty()) {
            Audio::getInstance().playEffect(sound);
        }
        if (!dialog.noMask() && dialog.m_maskLayer) {
            runAction(*dialog.m_maskLayer, FadeTo(kMaskFadeTime, dialog.maskOpacity()));
        }
        dialog.runOpenAnimation();
    });
}

void Dialog::runOpenAnimation() {
    Ref<Dialog> me = std::static_pointer_cast<Dialog>(self());
    // A named animation needs m_csNode to play on; without it the plain fade runs. Both ways end
    // in openDone.
    if (const std::string name = openAnimation(); !name.empty() && m_csNode) {
        std::weak_ptr<Dialog> weak = me;
        playCSAnimation(*m_csNode, name, false, [weak] {
            if (auto dialog = weak.lock(); dialog && dialog->alive()) {
                dialog->openDone();
            }
        });
        return;
    }
    setCascadeOpacityEnabled(true);
    setOpacity(0);
    runAction(*this,
              Sequence(FadeIn(kFadeTime), CallFunc<Dialog>(me, [](Dialog& dialog) { dialog.openDone(); })));
}

void Dialog::openDone() {
    if (!m_isClose) {
        onOpen();
    }
}

void Dialog::onOpen() {
    m_isOpen = true;
    initTouchEvent();
    // Walks a copy, so a callback may add another; the new one is not run in this pass.
    for (const Callback& callback : std::vector<Callback>(m_openCallback)) {
        callback(*this);
    }
}

void Dialog::close() {
    if (!m_dialogList.empty()) {
        // Each try closes the last child and books the next try. With two children that have none
        // of their own, the first try closes one, the second, about 0.2 s later, the other, and
        // the third the dialog itself.
        setTimer(
            kChildCloseTime, [](Dialog& dialog) { dialog.close(); }, "Close");
        Ref<Dialog> top = m_dialogList.back();
        top->close();
        return;
    }
    if (!m_isClose) {
        onClose();
    }
}

void Dialog::onClose() {
    m_isClose = true;
    m_isOpen = false;
    if (!noMask() && m_maskLayer) {
        runAction(*m_maskLayer, FadeOut(kMaskFadeTime));
    }
    // Lies over the dialog's content, so that its buttons get no touches while the closing
    // animation runs.
    Ref<Node> blocker = Node::create();
    addChild(*blocker, kBlockerZOrder);
    setTouchForMask(*blocker, TouchRecord::create());
    // Leaves the list now, not after the animation: a parent waiting in close() looks at its list
    // to see whether this child is done.
    if (DialogContainer* holder = container()) {
        holder->removerDialog(*this);
    }
    runCloseAnimation();
    for (const Callback& callback : std::vector<Callback>(m_closeCallbcak)) {
        callback(*this);
    }
}

void Dialog::runCloseAnimation() {
    if (const std::string name = closeAnimation(); !name.empty() && m_csNode) {
        std::weak_ptr<Node> weak = weak_from_this();
        playCSAnimation(*m_csNode, name, false, [weak] {
            if (auto dialog = weak.lock(); dialog && dialog->alive()) {
                dialog->removeFromParent();
            }
        });
        return;
    }
    setCascadeOpacityEnabled(true);
    setOpacity(255);
    runAction(*this, Sequence(FadeOut(kFadeTime), RemoveAction()));
}

void Dialog::addOpenCallBack(Callback callback) {
    m_openCallback.push_back(std::move(callback));
}

void Dialog::addCloseCallback(Callback callback) {
    m_closeCallbcak.push_back(std::move(callback));
}

TimerKey Dialog::setTimer(double delayTime, Callback listener, std::optional<std::string> key,
                          int triggerTotal) {
    return m_timer->setTimer(delayTime, whileNode(*this, std::move(listener)), std::move(key), triggerTotal);
}

void Dialog::update(float delta) {
    if (m_timer) {
        m_timer->update(delta);
    }
}

void Dialog::addListener(const std::string& key, EventHandler handler) {
    EventDispatcher::instance().addListener(*this, key, whileNode(*this, std::move(handler)));
}

void Dialog::removeListener(const std::string& key) {
    EventDispatcher::instance().removeListener(*this, key);
}

void Dialog::addDateListener(const std::string& eventID, std::function<void(Dialog&, DateManager&)> onEvent) {
    addDateCall(*this, m_dateListener, eventID, whileNode(*this, std::move(onEvent)));
    // init leaves this null when the clock has not started; from here on it is set.
    m_dateManager = &DateManager::instance();
}

bool Dialog::checkResult(bool ret, std::string_view errorCode) {
    return checkScreenResult(ret, errorCode);
}

const OpResult& Dialog::checkResult(const OpResult& result) {
    checkScreenResult(result.ok, result.code);
    return result;
}

DialogContainer* Dialog::container() const {
    Ref<Node> parent = getParent();
    // Null also when the parent is a plain node; onClose then has no list to leave.
    return parent ? dynamic_cast<DialogContainer*>(parent.get()) : nullptr;
}

}  // namespace cm

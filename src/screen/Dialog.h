#pragma once
// The base of every modal dialog: a dark mask under it that swallows touches,
// a fixed order of set-up hooks, an opening animation that ends in onOpen, a
// closing that closes its own child dialogs first, and a timer set, event
// listeners and a date listener that belong to the dialog and die with it.
//
// Life: created by openDialog (hidden, mask at 50, listeners registered) ->
// opening (open timer fired: visible, mask fading to maskOpacity, 0.2 s fade)
// -> open (onOpen: buttons bound, open callbacks) -> closing (onClose: out of
// its container's list, touch blocker, 0.2 s fade, close callbacks) -> gone
// (removed; onExit drops listeners and the date listener). Once closing has
// begun neither the open timer nor onOpen does anything.
//
// Sections: options, class values, hooks, opening and closing, timers and
// listeners, shared panel operations.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BigInt.h"
#include "core/EventDispatcher.h"
#include "core/Rect.h"
#include "core/Timer.h"
#include "engine/Node.h"
#include "player/DateManager.h"
#include "player/Object.h"
#include "screen/DialogContainer.h"

namespace cm {

class Metadata;

// ---- Options handed to openDialog and on to the dialog's initData and initNode. Each dialog that
// reads further options adds its field here.
struct DialogInfo {
    // Seconds before the dialog shows.
    std::optional<double> delayTime;
    // Added as a close callback.
    std::function<void(Dialog&)> onClose;
    // "UnlockCar": the car kind to announce; "RewardCar": the won car.
    std::optional<int> carID;
    std::optional<int> newCarID;
    // "LevelUp": present when the new level brings a slot or a higher run limit.
    std::optional<int> parking;
    std::optional<int> carLimit;
    // "OfflineReward": the gold to pay.
    std::optional<BigInt> offlineReward;
    // "Vip": where the page was opened from, for analytics.
    std::optional<std::string> openKey;
};

// A dialog class names its module "Dialogs.<name>" in kModuleName.
class Dialog : public Node, public DialogContainer {
public:
    static constexpr std::string_view kModuleName = "Dialog";
    static constexpr int kZOrder = 100;
    static constexpr int kBlockerZOrder = 99999;
    static constexpr int kMaskStartOpacity = 50;
    static constexpr double kMaskFadeTime = 0.1;
    static constexpr double kFadeTime = 0.2;
    // The "Close" retry while child dialogs close one after the other.
    static constexpr double kChildCloseTime = 0.2;

    using Callback = std::function<void(Dialog&)>;
    using EventHandler = std::function<void(Dialog&, const EventArgs&)>;

    // A new dialog of class T with info: the node, then init(info). Only openDialog makes dialogs.
    template <class T>
    static Ref<T> create(const DialogInfo& info = {}) {
        static_assert(std::is_base_of_v<Dialog, T>);
        return Node::createAs<T>(info);
    }

    // The class name the dialog is opened and found by: its module name "Dialogs.Shop" without the
    // folder ("Shop").
    std::string dialogName() const;

    // ---- Class values; a subclass overrides what it changes.
    virtual int maskOpacity() const { return 200; }
    virtual bool isQuickExit() const { return false; }
    virtual bool noMask() const { return false; }
    virtual std::string openSound() const { return {}; }
    virtual std::string openAnimation() const { return {}; }
    virtual std::string closeAnimation() const { return {}; }
    virtual bool isMultDialog() const { return false; }
    // The quick-exit box in screen coordinates; nothing: the bounding box of m_csNode's `bg`.
    virtual std::optional<Rect> getQuickRect() const { return std::nullopt; }

    // ---- Hooks
    // The creation sequence; not overridden.
    void init(const DialogInfo& info);
    // Redraws what the dialog shows from the record; the running scene calls it when its state moves.
    virtual void updateUI() {}
    virtual void initData(const DialogInfo& /*info*/) {}
    virtual void initNode(const DialogInfo& /*info*/) {}
    virtual void initListener() {}
    virtual void initTouchEvent() {}
    void onEnter() override;
    // Drops the listeners and the date listener.
    void onExit() override;
    // Called on every touch that ends on the mask.
    virtual void onTouchMask() {}

    // ---- Opening and closing
    void open(double delayTime = 0);
    // The end of the opening animation: m_isOpen, initTouchEvent, the open callbacks. Overrides run the
    // base first. Never called once closing has begun (see openDone).
    virtual void onOpen();
    // Closes the child dialogs one after the other, then the dialog; a closing dialog ignores it.
    void close();
    // The closing itself, once per dialog. Overrides run the base first.
    virtual void onClose();
    // An override ends by calling openDone() (not onOpen), so that a closing dialog does not open.
    virtual void runOpenAnimation();
    // An override ends by removing the dialog from its parent.
    virtual void runCloseAnimation();
    void addOpenCallBack(Callback callback);
    void addCloseCallback(Callback callback);

    // ---- Timers and listeners
    TimerKey setTimer(double delayTime, Callback listener, std::optional<std::string> key = std::nullopt,
                      int triggerTotal = 1);
    void update(float delta) override;
    void addListener(const std::string& key, EventHandler handler);
    void removeListener(const std::string& key);
    void addDateListener(const std::string& eventID, std::function<void(Dialog&, DateManager&)> onEvent);

    // ---- Shared with the panels
    // A false result has the running scene show the error code (nothing for an empty code).
    bool checkResult(bool ret, std::string_view errorCode);
    const OpResult& checkResult(const OpResult& result);

    Ref<Node> m_csNode;
    Ref<Node> m_maskLayer;
    std::unique_ptr<Timer> m_timer;
    DateManager* m_dateManager = nullptr;
    Metadata* m_meta = nullptr;
    std::shared_ptr<DateListener> m_dateListener;
    bool m_isOpen = false;
    bool m_isClose = false;
    // False: the close button keeps its layout place.
    std::optional<bool> m_isFitClose;
    std::vector<Callback> m_openCallback;
    std::vector<Callback> m_closeCallbcak;

protected:
    Node& dialogParent() override { return *this; }
    // onOpen unless closing has begun.
    void openDone();

private:
    void initMaskLayer();
    void fitMainBg();
    // The container whose list holds this dialog (the parent), or null.
    DialogContainer* container() const;
};

}  // namespace cm

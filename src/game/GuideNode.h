#pragma once
// An overlay for step-by-step button guides: it highlights a button, points a
// finger at it, shows a small tip, lets only that button through a locked
// screen, and reports the step's end to its guide manager. The game's own
// tutorial is GuideManager; this overlay serves guides written as step records.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Rect.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Node.h"
#include "engine/TouchRecord.h"

namespace cm {

class GuideNode;

// One step of a guide: the tip's text (may be empty) and an optional end order ("<kind>|<name>"
// in the manager's terms) naming a second way to end the step.
struct GuideStepInfo {
    std::string text;
    std::optional<std::string> endOrder;
};

// What the overlay needs of the guide manager that drives it.
class GuideNodeManager {
public:
    virtual ~GuideNodeManager() = default;
    // The overlay's step has ended.
    virtual void touchGuideNode(GuideNode& node) = 0;
    // The end order as {kind, name}; kinds "Dialog", "TabNode" and "Event" are listened to.
    virtual std::vector<std::string> parseOrder(const std::string& order) = 0;
    // Listeners by key ("add_dialog", "add_tapNode", "on_event"), each handed a name.
    virtual void addListener(const std::string& key, GuideNode& node,
                             std::function<void(const std::string&)> func) = 0;
    virtual void removeListener(GuideNode& node) = 0;
};

// Whoever holds an overlay as its m_guideNode; the overlay clears it when it goes.
struct GuideNodeOwner {
    virtual ~GuideNodeOwner() = default;
    Ref<GuideNode> m_guideNode;
};

class GuideNode : public Node {
public:
    static constexpr std::string_view kModuleName = "GuideNode";
    static constexpr const char* kSmallTipsLayout = "Common/NodeUI/GuideSmallTips";
    static constexpr const char* kFingerLayout = "Common/NodeUI/Finger";
    static constexpr const char* kFingerMoveLayout = "Common/NodeUI/FingerMove";
    static constexpr const char* kHighLightImage = "Common/Guide/gaoliangkuang.png";
    // The step whose finger moves and which a drag across the lower screen ends.
    static constexpr int kDragStepID = 1002;

    static Ref<GuideNode> create(bool isLock) { return createAs<GuideNode>(isLock); }
    void init(bool isLock);
    void onExit() override;

    void setStep(int stepID, const GuideStepInfo& stepInfo, Node& button);
    void disappear(bool isRemoveNow);
    void showSmallTips(const std::string& text, double x, double y);
    // The frame that shrinks from the whole screen onto the rectangle; in lock mode the hole follows.
    void highLightRect(const Rect& targetRect);
    void setHighLightButton(Node& button);
    void showFinger(Node& node);
    // A manager listener for the end order; the name handed over ends the step when it matches.
    void addListener(const std::string& key, std::function<void(const std::string&)> func);

    GuideNodeManager* m_manager = nullptr;
    GuideNodeOwner* m_owner = nullptr;
    bool m_isLockMode = false;
    bool m_isLock = false;
    Ref<DrawNode> m_drawNode;
    Ref<ClippingNode> m_clipping;
    struct MaskTouch {
        std::optional<Rect> targetTouchRect;
        std::optional<Rect> lightRect;
    };
    MaskTouch m_maskTouch;
    Ref<TouchRecord> m_lockTouch;
    Ref<Node> m_smallTips;
    Ref<Node> m_finger;
    int m_stepID = 0;

private:
    // Puts the wrapped button's own end handler back and lets it under the lock again.
    void restoreButton();
    void releaseLock();
    void endStep();

    TouchRecord::PointCallback m_buttonEnded;
};

}  // namespace cm

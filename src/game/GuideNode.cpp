/*
 * Walks a player through one button press at a time. setStep measures the button, wraps its end
 * handler and puts up the tip, the finger and the shrinking frame; the button's release, a
 * matching manager event or, in the drag step, a move into the lower area then reaches the manager
 * through endStep. The wrapped touch record, its saved handler and the lock flag are shared state,
 * which restoreButton and releaseLock undo both after a press and in disappear. m_manager has to
 * be set before setStep, or an end order is not listened for.
 */
#include "game/GuideNode.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/LayoutLoader.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Scale9Sprite.h"
#include "engine/SceneManager.h"
#include "engine/Visible.h"

namespace cm {

namespace {

constexpr int kShadeOpacity = 100;
// Where a drag ends the drag step.
constexpr Rect kDragEndRect(0, 0, 480, 230);
// A light box narrower than this is swapped for one of 130 by 60 around the same centre.
constexpr double kNarrowLight = 20;
constexpr double kTipsLineWidth = 400;
constexpr double kTipsMinWidth = 340;
constexpr double kTipsFontSize = 22;
constexpr double kTipsEdgeMargin = 6;

// The end order's kinds and the manager events they listen to.
std::optional<std::string> eventOfKind(const std::string& kind) {
    // These keys must match the manager's spelling exactly; an unknown kind gives nullopt, and the
    // step then gets no listener.
    if (kind == "Dialog") {
        return "add_dialog";
    }
    if (kind == "TabNode") {
        return "add_tapNode";
    }
    if (kind == "Event") {
        return "on_event";
    }
    return std::nullopt;
}

}  // namespace

void GuideNode::init(bool isLock) {
    m_isLockMode = isLock;
    setCascadeOpacityEnabled(true);
    if (isLock) {
        m_drawNode = DrawNode::create();
        m_clipping = ClippingNode::create(m_drawNode);
        // Inverted, so the shade covers everything except what m_drawNode draws; an empty draw
        // node shades the whole screen.
        m_clipping->setInverted(true);
        m_clipping->addChild(*LayerColor::create(Color(0, 0, 0, kShadeOpacity)));
        addChild(*m_clipping);
    }
    std::weak_ptr<Node> weak = weak_from_this();
    // The callbacks hold the overlay weakly, so a touch record it registers does not keep it
    // alive.
    auto self = [weak] { return std::static_pointer_cast<GuideNode>(weak.lock()); };

    auto dragTouch = TouchRecord::create();
    dragTouch->isSwallow = false;
    dragTouch->onMoved = [self](TouchRecord&, const Vec&, const Vec& location) {
        Ref<GuideNode> node = self();
        if (node && node->alive() && node->m_stepID == kDragStepID &&
            kDragEndRect.isContainsPoint(location)) {
            node->endStep();
        }
    };
    addTouchListener(*this, dragTouch);

    auto maskTouch = TouchRecord::create();
    maskTouch->isSwallow = false;
    maskTouch->onBegan = [self](TouchRecord&, const Vec& location) {
        Ref<GuideNode> node = self();
        if (!node || !node->alive()) {
            return false;
        }
        const MaskTouch& mask = node->m_maskTouch;
        // A press beside the button replays the frame to draw the eye back. Returning false leaves
        // the touch unclaimed in either case.
        if (mask.targetTouchRect && mask.lightRect && !mask.targetTouchRect->isContainsPoint(location)) {
            node->highLightRect(*mask.lightRect);
        }
        return false;
    };
    addTouchListener(*this, maskTouch);
}

void GuideNode::onExit() {
    Node::onExit();
    // disappear clears m_owner at once even when fading, so an overlay still fading out cannot
    // wipe a newer one from its owner here.
    if (m_owner) {
        m_owner->m_guideNode = nullptr;
    }
    if (m_manager) {
        m_manager->removeListener(*this);
    }
}

void GuideNode::setHighLightButton(Node& button) {
    Ref<TouchRecord> touch = getTouch(button);
    // Two boxes are kept: the touch box decides whether a press missed, the light box is what gets
    // framed. The light comes from the `bg` child if the record has its own getRect, else from the
    // record's size node, else from the button itself.
    m_maskTouch.targetTouchRect = touch ? touch->getTouchRect() : button.getBoundingBox();
    Ref<Node> light = touch ? touch->sizeNode.lock() : nullptr;
    if (touch && touch->getRect && button.child("bg")) {
        light = button.child("bg");
    }
    if (!light) {
        light = button.shared_from_this();
    }
    Rect box = light->getBoundingBox();
    if (box.width < kNarrowLight) {
        const XY centre = box.getCenterXY();
        box = Rect::createCenter(centre.x, centre.y, 130, 60);
    }
    m_maskTouch.lightRect = box;
}

void GuideNode::setStep(int stepID, const GuideStepInfo& stepInfo, Node& button) {
    m_stepID = stepID;
    setHighLightButton(button);
    Ref<TouchRecord> touch = getTouch(button);
    if (touch) {
        if (m_isLockMode) {
            m_isLock = true;
            touch->isIgnoreLock = true;
        }
        // Must come before onEnded is read: if this button were still wrapped, the wrapper would
        // be saved as the button's own handler.
        restoreButton();
        m_lockTouch = touch;
        m_buttonEnded = touch->onEnded;
        std::weak_ptr<Node> weak = weak_from_this();
        touch->onEnded = [weak](TouchRecord& record, const Vec& point) {
            // restoreButton replaces this handler: nothing it captured is used after that.
            auto node = std::static_pointer_cast<GuideNode>(weak.lock());
            // A copy, because the button's own handler may itself change or remove this overlay
            // while it runs; hence the second alive check after it.
            TouchRecord::PointCallback own = node ? node->m_buttonEnded : nullptr;
            if (own) {
                own(record, point);
            }
            if (!node || !node->alive()) {
                return;
            }
            // The button, lock and hole are put back before endStep, since the manager may start
            // another step from inside that call.
            node->restoreButton();
            node->releaseLock();
            if (node->m_drawNode) {
                node->m_drawNode->clear();
            }
            node->endStep();
        };
    }

    const XY at = button.convertToWorldSpace();
    const Visible& area = visible();
    // The tip sits on the side of the button facing the screen's middle. On a 640 wide screen a
    // button at x 500 gives 400, and one at x 60 gives 160, which the clamp lifts to 180.
    double x = at.x + (at.x > area.width / 2 ? -100 : 100);
    const double y = at.y + (at.y > area.height / 2 ? -150 : 150);
    x = std::clamp(x, 180.0, 450.0);
    if (!stepInfo.text.empty()) {
        showSmallTips(stepInfo.text, x, y);
    }
    showFinger(button);
    if (m_maskTouch.lightRect) {
        highLightRect(*m_maskTouch.lightRect);
    }
    playCSAnimation(button, "Appear", false);

    // An order of "0" means none, the same as a missing one.
    if (stepInfo.endOrder && *stepInfo.endOrder != "0" && m_manager) {
        const std::vector<std::string> order = m_manager->parseOrder(*stepInfo.endOrder);
        if (order.size() >= 2) {
            if (const std::optional<std::string> key = eventOfKind(order[0])) {
                std::weak_ptr<Node> weak = weak_from_this();
                addListener(*key, [weak, name = order[1]](const std::string& handed) {
                    auto node = std::static_pointer_cast<GuideNode>(weak.lock());
                    if (!node || handed != name) {
                        return;
                    }
                    if (node->m_manager) {
                        // Unhooked before endStep, so the event cannot end the step twice and a
                        // listener added by a following step is not removed.
                        node->m_manager->removeListener(*node);
                    }
                    node->endStep();
                });
            }
        }
    }
}

void GuideNode::addListener(const std::string& key, std::function<void(const std::string&)> func) {
    if (m_manager) {
        m_manager->addListener(key, *this, std::move(func));
    }
}

void GuideNode::showSmallTips(const std::string& text, double x, double y) {
    if (m_smallTips && m_smallTips->alive()) {
        runAction(*m_smallTips, Sequence(FadeOut(0.3), RemoveAction()));
    }
    m_smallTips = createFromCSFile(kSmallTipsLayout);
    double width = kTipsMinWidth;
    // The layout's `text` holds the label, wrapped at the tip's line width.
    if (Ref<Node> holder = m_smallTips->child("text")) {
        Ref<Label> label = Label::createNormalTTF(Value(""), kTipsFontSize, false, "center");
        label->setString(Value(text), kTipsLineWidth);
        holder->addChild(*label);
        width = std::max(kTipsMinWidth, static_cast<double>(label->getContentSize().width));
    }
    if (Ref<Node> bg = m_smallTips->child("bg")) {
        bg->setContentSize(width, 80);
    }
    if (Ref<Node> textbg = m_smallTips->child("textbg")) {
        textbg->setContentSize(width - 90, 54);
    }
    // A wide tip near a side would reach past the screen's edge; its "Appear" swells it by 8%.
    const Visible& area = visible();
    const double half = width * 1.08 / 2 + kTipsEdgeMargin;
    // std::clamp needs its low bound not above its high one, so a screen too narrow for the tip
    // leaves x alone. At width 340, half is 189.6, and x 180 on a screen starting at 0 moves to
    // 189.6.
    if (area.width > 2 * half) {
        x = std::clamp(x, area.x + half, area.x + area.width - half);
    }
    m_smallTips->setPosition(x, y);
    addChild(*m_smallTips);
    playCSAnimation(*m_smallTips, "Appear", false);
}

void GuideNode::highLightRect(const Rect& targetRect) {
    const Visible& area = visible();
    Ref<Scale9Sprite> frame = Scale9Sprite::create(kHighLightImage);
    frame->setContentSize(area.width, area.height);
    Rect grown = targetRect;
    grown.centerExtend(50, 50);
    const double spanX = area.width - grown.getMaxX() + grown.x;
    const double spanY = area.height - grown.getMaxY() + grown.y;
    // Picks the anchor that stays fixed while the frame shrinks. With a screen 640 wide and a
    // grown box from 300 to 400, spanX is 540, the anchor 0.556 and the position 355.6: the left
    // edge is 0 at width 640 and 300 at width 100. A box as wide as the screen makes the span 0,
    // so the middle is used.
    const double anchorX = spanX != 0 ? grown.x / spanX : 0.5;
    const double anchorY = spanY != 0 ? grown.y / spanY : 0.5;
    // The anchor moves without moving the frame, which covers the screen.
    frame->setAnchorPoint(anchorX, anchorY);
    frame->setPosition(area.width * anchorX, area.height * anchorY);
    frame->setOpacity(0);
    addChild(*frame);
    runAction(*frame, Sequence(Spawn(FadeIn(0.2), SizeTo(0.3, grown.width, grown.height, "CubicIn")),
                               DelayTime(0.2), FadeOut(0.4), RemoveAction()));
    if (m_isLockMode && m_drawNode) {
        // Clearing first keeps a single hole; it takes the target's own size, not the grown one of
        // the frame.
        m_drawNode->clear();
        m_drawNode->drawSolidRect(targetRect, Color(255, 255, 255, 255));
    }
}

void GuideNode::showFinger(Node& node) {
    // One finger serves the overlay's whole life; later calls leave it as it is.
    if (m_finger) {
        return;
    }
    m_finger = createFromCSFile(m_stepID == kDragStepID ? kFingerMoveLayout : kFingerLayout);
    playCSAnimation(*m_finger);
    XY at;
    if (m_maskTouch.lightRect) {
        at = m_maskTouch.lightRect->getCenterXY();
        if (at.y > 480) {
            m_finger->setRotation(90);
        }
    } else {
        at = node.convertToNodeSpaceAR(0, 0);
    }
    if (m_stepID == kDragStepID) {
        at.y += 60;
    }
    m_finger->setPosition(at.x, at.y);
    addChild(*m_finger);
}

void GuideNode::disappear(bool isRemoveNow) {
    // Lock and button are given back first, so the game is usable during the half second of
    // fading.
    releaseLock();
    restoreButton();
    if (isRemoveNow) {
        removeFromParent();
    } else {
        runAction(*this, Sequence(FadeOut(0.5), RemoveAction()));
    }
    if (m_owner) {
        m_owner->m_guideNode = nullptr;
        m_owner = nullptr;
    }
}

void GuideNode::restoreButton() {
    // Safe to repeat: with nothing wrapped it changes nothing.
    if (m_lockTouch) {
        m_lockTouch->onEnded = m_buttonEnded;
        m_lockTouch->isIgnoreLock = false;
    }
    m_lockTouch = nullptr;
    m_buttonEnded = nullptr;
}

void GuideNode::releaseLock() {
    // The flag makes one unlockTouch answer one locked step, however many paths end it.
    if (!m_isLock) {
        return;
    }
    m_isLock = false;
    if (Ref<SceneNode> scene = g_scene()) {
        scene->unlockTouch();
    }
}

void GuideNode::endStep() {
    if (m_manager) {
        m_manager->touchGuideNode(*this);
    }
}

}  // namespace cm

/*
 * Forwards scrolling to the host's scroll container and lays out pushed items inside it. pushNode
 * fills unset layout fields, adds the node to the inner container and calls refreshPosition, which
 * places the items, resizes the inner container and ends in updateScrollPercent. Touches reach the
 * host through attachScrollTouch, set up in onEnter. For a refill, removeAllItems remembers the
 * offset before it empties the list, and jumpToSign goes back to it once new items are in.
 * Forwarding calls do nothing, or give an empty value, when there is no host container.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/LayoutLoader.h"
#include "engine/NodeAnimation.h"

namespace cm {

namespace {

host::DragTarget* dragTarget(Node& node) {
    return dynamic_cast<host::DragTarget*>(node.native());
}

}  // namespace

void attachScrollTouch(Node& view) {
    auto touch = TouchRecord::create();
    touch->isSwallow = false;
    // The callbacks hold the view weakly; once it is gone a began touch is refused and the others
    // do nothing.
    std::weak_ptr<Node> weak = view.weak_from_this();
    touch->onBegan = [weak](TouchRecord&, const Vec& p) {
        const Ref<Node> v = weak.lock();
        auto* c = v ? dragTarget(*v) : nullptr;
        return c && c->touchBegan({static_cast<float>(p.x), static_cast<float>(p.y)});
    };
    touch->onMoved = [weak](TouchRecord&, const Vec&, const Vec& p) {
        const Ref<Node> v = weak.lock();
        if (auto* c = v ? dragTarget(*v) : nullptr) {
            c->touchMoved({static_cast<float>(p.x), static_cast<float>(p.y)});
        }
    };
    auto end = [weak](TouchRecord&, const Vec&) {
        const Ref<Node> v = weak.lock();
        if (auto* c = v ? dragTarget(*v) : nullptr) {
            c->touchEnded();
        }
    };
    touch->onEnded = end;
    touch->onCanceled = end;
    addTouchListener(view, touch);
}

int scrollDirectionNumber(std::string_view name) {
    if (name == "vertical") {
        return 1;
    }
    if (name == "horizontal") {
        return 2;
    }
    return name == "both" ? 3 : 0;
}

void ScrollView::onEnter() {
    Node::onEnter();
    attachScrollTouch(*this);
}

// ---- Forwarding

int ScrollView::getDirection() const {
    const auto* c = container();
    return c ? static_cast<int>(c->direction()) : 0;
}

// The result only tells whether a host container exists: an unknown name is set as direction 0 and
// still gives true.
bool ScrollView::setDirection(std::string_view direction) {
    auto* c = container();
    if (!c) {
        return false;
    }
    c->setDirection(static_cast<host::ScrollDirection>(scrollDirectionNumber(direction)));
    return true;
}

void ScrollView::setInnerContainerSize(double width, double height) {
    if (auto* c = container()) {
        c->setInnerContainerSize({static_cast<float>(width), static_cast<float>(height)});
    }
}

Size ScrollView::getInnerContainerSize() const {
    const auto* c = container();
    return c ? Size(c->innerContainerSize().width, c->innerContainerSize().height) : Size();
}

void ScrollView::setInnerContainerHeight(double height) {
    setInnerContainerSize(getInnerContainerSize().width, height);
}

double ScrollView::getInnerContainerHeight() const {
    return getInnerContainerSize().height;
}

Ref<Node> ScrollView::getInnerContainer() const {
    const auto* c = container();
    return c ? Node::castNode(c->innerContainer().handle()) : nullptr;
}

XY ScrollView::getInnerContainerPosition() const {
    const auto* c = container();
    return c ? XY{c->innerContainerPosition().x, c->innerContainerPosition().y} : XY{};
}

void ScrollView::setInnerContainerPosition(double x, double y) {
    if (auto* c = container()) {
        c->setInnerContainerPosition({static_cast<float>(x), static_cast<float>(y)});
    }
}

void ScrollView::setBounceEnabled(bool isEnabled) {
    if (auto* c = container()) {
        c->setBounceEnabled(isEnabled);
    }
}

void ScrollView::stopAutoScoll() {
    if (auto* c = container()) {
        c->stopAutoScroll();
    }
}

void ScrollView::setTouchEnabled(bool isEnabled) {
    if (auto* c = container()) {
        c->setTouchEnabled(isEnabled);
    }
}

bool ScrollView::isTouchEnabled() const {
    const auto* c = container();
    return c && c->isTouchEnabled();
}

#define CM_FORWARD_JUMP(name)        \
    void ScrollView::name() {        \
        if (auto* c = container()) { \
            c->name();               \
        }                            \
    }
CM_FORWARD_JUMP(jumpToTop)
CM_FORWARD_JUMP(jumpToBottom)
CM_FORWARD_JUMP(jumpToLeft)
CM_FORWARD_JUMP(jumpToRight)
#undef CM_FORWARD_JUMP

#define CM_FORWARD_SCROLL(name)                            \
    void ScrollView::name(double time, bool attenuated) {  \
        if (auto* c = container()) {                       \
            c->name(static_cast<float>(time), attenuated); \
        }                                                  \
    }
CM_FORWARD_SCROLL(scrollToTop)
CM_FORWARD_SCROLL(scrollToBottom)
CM_FORWARD_SCROLL(scrollToLeft)
CM_FORWARD_SCROLL(scrollToRight)
#undef CM_FORWARD_SCROLL

void ScrollView::addEventListener(WidgetEventListener listener) {
    m_eventListener = std::move(listener);
    if (auto* c = container()) {
        c->addEventListener();
    }
}

double ScrollView::getContentHeight() const {
    return getContentSize().height;
}

double ScrollView::getDeltaHeight() const {
    // How far the list can scroll: an inner height of 900 in a view of 400 gives 500, and getInitY
    // then gives -500.
    return getInnerContainerHeight() - getContentHeight();
}

double ScrollView::getInitY() const {
    return -getDeltaHeight();
}

void ScrollView::addChild(Node& child, int zOrder, std::string_view name) {
    if (Ref<Node> inner = getInnerContainer()) {
        inner->addChild(child, zOrder, name);
    }
}

// ---- Items

void ScrollView::pushNode(Node& node, double width, double height) {
    // Only unset fields get a default, so values assigned before the first push stand. The content
    // size is taken once, so a later resize of the view does not reach the layout unless
    // m_contentWidth and m_contentHeight are changed as well.
    if (!m_direction) {
        m_direction = "down";
    }
    if (!m_limit) {
        m_limit = 1;
    }
    if (!m_itemMargin) {
        m_itemMargin = std::array<double, 2>{5, 5};
    }
    if (!m_space) {
        m_space = std::array<double, 2>{0, 0};
    }
    const Size size = getContentSize();
    if (!m_contentWidth) {
        m_contentWidth = size.width;
    }
    if (!m_contentHeight) {
        m_contentHeight = size.height;
    }
    m_hasList = true;
    addChild(node);
    m_itemList.push_back(Item{node.self(), width, height});
    refreshPosition();
}

void ScrollView::refreshPosition() {
    const std::array<double, 2> margin = m_itemMargin.value_or(std::array<double, 2>{5, 5});
    const std::array<double, 2> space = m_space.value_or(std::array<double, 2>{0, 0});
    const double contentWidth = m_contentWidth.value_or(getContentSize().width);
    const double contentHeight = m_contentHeight.value_or(getContentSize().height);
    const std::string direction = m_direction.value_or("down");
    // Items are placed from y 0 downward first, because the inner height is known only after the
    // last row, and are then raised by it. With limit 2, margins of 5, no space, a content height
    // of 60 and three items of 100 by 40, the centres start at (50, -20), (155, -20) and (50,
    // -65); total is 45 + 40 = 85, so they end at y 65, 65 and 20.
    if (direction == "down") {
        const int limit = m_limit.value_or(1);
        double x = space[0], y = -space[1], rowHeight = 0, total = space[1];
        int place = 1;
        for (Item& item : m_itemList) {
            if (limit != -1 && place > limit) {
                place = 1;
                x = space[0];
                y -= rowHeight + margin[1];
                total += rowHeight + margin[1];
                rowHeight = 0;
            }
            x += item.m_itemWidth / 2;
            item.node->setPosition(x, y - item.m_itemHeight / 2);
            x += item.m_itemWidth / 2 + margin[0];
            ++place;
            rowHeight = std::max(rowHeight, item.m_itemHeight);
        }
        total += rowHeight;
        // At least the content height, so that a short list sits at the top of the view and not at
        // its bottom.
        const double inner = std::max(contentHeight, total);
        setInnerContainerSize(contentWidth, inner);
        for (Item& item : m_itemList) {
            item.node->addPosition(0, inner);
        }
    } else if (direction == "right") {
        double x = space[0];
        const double y = -space[1];
        double total = space[0];
        for (Item& item : m_itemList) {
            x += item.m_itemWidth / 2;
            item.node->setPosition(x, y + item.m_itemHeight / 2);
            x += item.m_itemWidth / 2 + margin[0];
            // The margin after the last item counts too: two items 100 wide with margin 5 and no
            // space give 210.
            total += item.m_itemWidth + margin[0];
        }
        setInnerContainerSize(std::max(contentWidth, total), contentHeight);
    }
    updateScrollPercent();
}

void ScrollView::removeItem(int index) {
    if (index < 1 || index > static_cast<int>(m_itemList.size())) {
        throw std::out_of_range("ScrollView.removeItem: no item " + std::to_string(index));
    }
    const Ref<Node> node = m_itemList[static_cast<size_t>(index - 1)].node;
    m_itemList.erase(m_itemList.begin() + (index - 1));
    node->removeFromParent(true);
    refreshPosition();
}

void ScrollView::keepItemAmount(int itemAmount) {
    const int count = static_cast<int>(m_itemList.size());
    if (count > itemAmount) {
        // Removed from the end so that the remaining indices stay valid. A negative itemAmount
        // would take i down to 0, where removeItem throws.
        for (int i = count; i > itemAmount; --i) {
            removeItem(i);
        }
    } else {
        for (int i = count; i < itemAmount; ++i) {
            createTemplateNode();
        }
    }
}

void ScrollView::removeAllItems() {
    // Measured first, while the old inner height and position still stand; jumpToSign uses it
    // after the refill.
    signCurrentY();
    if (Ref<Node> inner = getInnerContainer()) {
        inner->removeAllChildren();
    }
    stopAutoScoll();
    jumpToTop();
    m_itemList.clear();
}

void ScrollView::runItemAppearAction() {
    if (!m_hasList) {
        return;
    }
    for (size_t i = 0; i < m_itemList.size(); ++i) {
        runActionByID(*m_itemList[i].node, "ListAppear", static_cast<double>(i + 1) * 0.1);
    }
}

void ScrollView::addHeight(double deltaHeight) {
    if (!m_hasList) {
        throw std::logic_error("ScrollView.addHeight: no item was pushed");
    }
    setInnerContainerSize(getInnerContainerSize().width, getInnerContainerHeight() + deltaHeight);
    // Positions count from the bottom, so the items move up to keep their distance from the top.
    // The next refreshPosition works the height out afresh and loses the addition.
    for (Item& item : m_itemList) {
        item.node->addPosition(0, deltaHeight);
    }
}

void ScrollView::signCurrentY() {
    // The distance scrolled from the start: inner height 900, view 400 and y -300 give 200.
    m_offsetY = getInnerContainerHeight() - getContentHeight() + getInnerContainerPosition().y;
}

void ScrollView::jumpToSign() {
    if (!m_offsetY) {
        throw std::logic_error("ScrollView.jumpToSign: no offset was remembered");
    }
    // With 200 remembered and the list now 1000 high in a view of 400, y is -400. At a height of
    // 500 the sum is 100, which is cut to 0, the end of the list.
    const double y = std::min(0.0, getContentHeight() - getInnerContainerHeight() + *m_offsetY);
    setInnerContainerPosition(0, y);
}

void ScrollView::addInnerContainerPosition(double deltaX, double deltaY) {
    const XY p = getInnerContainerPosition();
    setInnerContainerPosition(p.x + deltaX, p.y + deltaY);
    updateScrollPercent();
}

void ScrollView::addScrollEvent(std::function<void(ScrollView&)> onScroll) {
    // Takes the place of a listener given to addEventListener, as both use m_eventListener.
    m_eventListener = [](Node& object, int eventType) {
        if (auto* view = dynamic_cast<ScrollView*>(&object)) {
            view->onScrollEvent(eventType);
        }
    };
    m_onScroll = std::move(onScroll);
    // Calls the new callback straight away, before any scrolling.
    updateScrollPercent();
    if (auto* c = container()) {
        c->addEventListener();
    }
}

void ScrollView::onScrollEvent(int /*eventType*/) {
    updateScrollPercent();
}

void ScrollView::updateScrollPercent() {
    // With d 500, y -500 gives 0, y -200 gives 60 and y 0 gives 100. When the list fits the view
    // the percent keeps its last value, or stays unset.
    const double d = getInnerContainerHeight() - getContentSize().height;
    if (d > 0) {
        const double percent = (1 - std::fabs(getInnerContainerPosition().y) / d) * 100;
        m_scrollPercent = std::clamp(percent, 0.0, 100.0);
    }
    // Runs even when the percent did not change. refreshPosition and addInnerContainerPosition
    // both come back here, so a callback that calls them needs its own stop.
    if (m_onScroll) {
        m_onScroll(*this);
    }
}

void loadScrollViewModule() {
    addCppNodeClass(classOf<ScrollView>());
    // Children from a layout go into the inner container, as with addChild. The cast in the second
    // function relies on the first one creating a ScrollContainer.
    addLayoutKind(
        "ScrollView",
        [](host::SceneGraph& graph, const LayoutNodeData&) -> host::Node& {
            return graph.create<host::ScrollContainer>();
        },
        [](host::Node& view, host::Node& child, int zOrder, const std::string& name) {
            static_cast<host::ScrollContainer&>(view).innerContainer().addChild(child, zOrder, name);
        });
}

}  // namespace cm

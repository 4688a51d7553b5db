/*
 * Wraps the host's list container for the rest of the engine. Most methods fetch it through list()
 * and do nothing, or return zero, false or null, when there is none. Items pushed from code get a
 * widget around them and leave their size behind, which setShowIndex later uses to work out a
 * scroll offset. Items from a layout file go straight to the host by way of the kind entered in
 * loadListViewModule.
 */
#include "engine/ListView.h"

#include "engine/LayoutLoader.h"
#include "engine/NodeAnimation.h"
#include "engine/ScrollView.h"

namespace cm {

namespace {

int gravityNumber(std::string_view name) {
    // The position in this table is the number handed to the host, so the order must stay: "top"
    // gives 3.
    static constexpr std::string_view kNames[] = {"left", "right",  "centerHorizontal",
                                                  "top",  "bottom", "centerVertical"};
    for (int i = 0; i < 6; ++i) {
        if (kNames[i] == name) {
            return i;
        }
    }
    return -1;
}

}  // namespace

void ListView::onEnter() {
    Node::onEnter();
    attachScrollTouch(*this);
}

void ListView::setDirection(std::string_view direction) {
    if (auto* l = list()) {
        l->setDirection(static_cast<host::ScrollDirection>(scrollDirectionNumber(direction)));
    }
}

int ListView::getDirection() const {
    const auto* l = list();
    return l ? static_cast<int>(l->direction()) : 0;
}

void ListView::setGravity(std::string_view gravity) {
    setGravity(gravityNumber(gravity));
}

void ListView::setGravity(int gravity) {
    if (auto* l = list()) {
        l->setGravity(gravity);
    }
}

void ListView::setItemsMargin(double margin) {
    if (auto* l = list()) {
        l->setItemsMargin(static_cast<float>(margin));
    }
}

double ListView::getItemsMargin() const {
    const auto* l = list();
    return l ? l->itemsMargin() : 0;
}

void ListView::setInnerContainerSize(double width, double height) {
    if (auto* l = list()) {
        l->setInnerContainerSize({static_cast<float>(width), static_cast<float>(height)});
    }
}

Size ListView::getInnerContainerSize() const {
    const auto* l = list();
    return l ? Size(l->innerContainerSize().width, l->innerContainerSize().height) : Size();
}

Ref<Node> ListView::getInnerContainer() const {
    const auto* l = list();
    return l ? Node::castNode(l->innerContainer().handle()) : nullptr;
}

Ref<Widget> ListView::pushBackCustomItem(Node& item, double width, double height, double anchorY) {
    // The last push wins, so setShowIndex counts as if every item had this size.
    m_itemWidth = width;
    m_itemHeight = height;
    m_hasItemSize = true;
    Ref<Widget> widget = Widget::create();
    widget->setCascadeOpacityEnabled(true);
    widget->addChild(item);
    // The item is centred across the widget, while anchorY is a fraction of its height: height 80
    // with 0.5 gives y 40.
    item.setPosition(width / 2, height * anchorY);
    widget->setContentSize(width, height);
    if (auto* l = list(); l && widget->native()) {
        l->pushBackCustomItem(*widget->native());
    }
    // ListItemFlags is not a Node, so the cast looks for it beside the item's node class; an item
    // without it gets null and is animated.
    const auto* flags = dynamic_cast<const ListItemFlags*>(&item);
    if (!flags || !flags->notRunInitAction) {
        // Runs after the push, so the count behind the stagger already includes this item.
        runInitAction(item);
    }
    return widget;
}

void ListView::removeAllItems() {
    if (auto* l = list()) {
        l->removeAllItems();
    }
}

void ListView::removeLastItem() {
    if (auto* l = list()) {
        l->removeLastItem();
    }
}

void ListView::removeItem(int index) {
    if (auto* l = list()) {
        l->removeItem(index);
    }
}

Ref<Node> ListView::getItem(int index) const {
    const auto* l = list();
    const host::Node* n = l ? l->item(index) : nullptr;
    return n ? Node::castNode(n->handle()) : nullptr;
}

int ListView::getItemCount() const {
    const auto* l = list();
    return l ? l->itemCount() : 0;
}

void ListView::jumpToTop() {
    if (auto* l = list()) {
        l->jumpToTop();
    }
}

void ListView::jumpToBottom() {
    if (auto* l = list()) {
        l->jumpToBottom();
    }
}

void ListView::scrollToTop(double time, bool attenuated) {
    if (auto* l = list()) {
        l->scrollToTop(static_cast<float>(time), attenuated);
    }
}

void ListView::scrollToBottom(double time, bool attenuated) {
    if (auto* l = list()) {
        l->scrollToBottom(static_cast<float>(time), attenuated);
    }
}

void ListView::setShowIndex(int index) {
    auto* l = list();
    // Without a pushed item there is no item size to count by.
    if (!l || !m_hasItemSize) {
        return;
    }
    const double margin = getItemsMargin();
    const host::Size2 inner = l->innerContainerSize();
    const Size view = getContentSize();
    if (getDirection() == 1) {
        if (view.height >= inner.height) {
            return;
        }
        // The inner container's y runs from view minus inner height (top shown) up to 0 (bottom
        // shown). With view 400, inner 1000, item height 90 and margin 10, index 1 gives -600 and
        // index 3 gives -400; index 7 reaches 0 and becomes a jump to the bottom.
        const double target = (view.height - inner.height) + (index - 1) * (m_itemHeight + margin);
        if (target >= 0) {
            jumpToBottom();
        } else {
            l->setInnerContainerPosition({0, static_cast<float>(target)});
        }
        return;
    }
    if (view.width >= inner.width) {
        return;
    }
    // Horizontal: the index-th item at the left edge, held to the end of the list.
    const double target = -(index - 1) * (m_itemWidth + margin);
    // With view width 400, inner 1000, item width 90 and margin 10, index 3 gives -200, while
    // index 8 would give -700 and is held at -600.
    const double lowest = view.width - inner.width;
    l->setInnerContainerPosition({static_cast<float>(target < lowest ? lowest : target), 0});
}

void ListView::addEventListener(WidgetEventListener listener) {
    // The function stays on this object; the host call below carries no argument.
    m_eventListener = std::move(listener);
    if (auto* l = list()) {
        l->addEventListener();
    }
}

void ListView::setBounceEnabled(bool isEnabled) {
    if (auto* l = list()) {
        l->setBounceEnabled(isEnabled);
    }
}

void ListView::setTouchEnabled(bool isEnabled) {
    if (auto* l = list()) {
        l->setTouchEnabled(isEnabled);
    }
}

bool ListView::isTouchEnabled() const {
    const auto* l = list();
    return l && l->isTouchEnabled();
}

void ListView::doLayout() {
    if (auto* l = list()) {
        l->doLayout();
    }
}

void ListView::runInitAction(Node& node) {
    // The value grows by 0.1 per item in the list, 0.1 for the first and 0.3 for the third, so
    // items pushed in a row appear in turn.
    runActionByID(node, "ListAppear", getItemCount() * 0.1);
}

void loadListViewModule() {
    addCppNodeClass(classOf<ListView>());
    addLayoutKind(
        "ListView",
        [](host::SceneGraph& graph, const LayoutNodeData&) -> host::Node& {
            return graph.create<host::ListContainer>();
        },
        // Children of a list in a file are its items, in file order.
        [](host::Node& list, host::Node& child, int zOrder, const std::string& name) {
            // The push takes only the child, so its order and name are set here first. No widget
            // is added and no item size is recorded, so setShowIndex does nothing on a list filled
            // only this way.
            child.setLocalZOrder(zOrder);
            child.setName(name);
            static_cast<host::ListContainer&>(list).pushBackCustomItem(child);
        });
}

}  // namespace cm

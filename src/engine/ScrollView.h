#pragma once
// The host's scroll view with the system's own item layout: items pushed with
// a cell size are laid out as a grid filled from the top ("down") or as one
// row from the left ("right"); a remembered offset brings a reader back after
// a refill; a scroll percent (0 at the start of the list, 100 at its end) with
// a callback. Item positions are in the inner container's space (y up from its
// bottom); the inner container's y is 0 with the end of the list in view and
// getInitY() with its start in view.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/NodeTouch.h"
#include "engine/UI.h"
#include "host/ScrollContainer.h"

namespace cm {

// Drives a host widget that a drag moves (a scroll or list view, a page view) from touches on its
// wrapper: the view's own listener (not swallowing, so items inside it hear the same touch).
void attachScrollTouch(Node& view);

// "vertical" 1, "horizontal" 2, "both" 3, anything else 0.
int scrollDirectionNumber(std::string_view name);

class ScrollView : public Node, public WidgetEvents, public TouchContainer {
public:
    static constexpr std::string_view kModuleName = "ScrollView";
    static Ref<ScrollView> create() { return createAs<ScrollView>(); }
    static host::Handle createNode() { return makeHost<host::ScrollContainer>(); }

    void onEnter() override;

    // ---- Forwarding
    int getDirection() const;
    bool setDirection(std::string_view direction);
    virtual void setInnerContainerSize(double width, double height);
    Size getInnerContainerSize() const;
    void setInnerContainerHeight(double height);
    virtual double getInnerContainerHeight() const;
    Ref<Node> getInnerContainer() const;
    XY getInnerContainerPosition() const;
    virtual void setInnerContainerPosition(double x, double y);
    void setBounceEnabled(bool isEnabled);
    void stopAutoScoll();
    void setTouchEnabled(bool isEnabled);
    bool isTouchEnabled() const override;
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void scrollToTop(double time, bool attenuated);
    void scrollToBottom(double time, bool attenuated);
    void scrollToLeft(double time, bool attenuated);
    void scrollToRight(double time, bool attenuated);
    // Stores the widget-event listener and asks the host to report the view's events.
    void addEventListener(WidgetEventListener listener);
    double getContentHeight() const;
    double getDeltaHeight() const;
    double getInitY() const;
    // Children go into the inner container.
    void addChild(Node& child, int zOrder = 0, std::string_view name = {}) override;

    // ---- Items
    void pushNode(Node& node, double width, double height);
    // Throws std::out_of_range for an index (from 1) outside the list.
    void removeItem(int index);
    void keepItemAmount(int itemAmount);
    virtual void removeAllItems();
    void refreshPosition();
    void runItemAppearAction();
    // Throws std::logic_error before any push.
    void addHeight(double deltaHeight);
    void signCurrentY();
    // Throws std::logic_error without a remembered offset.
    void jumpToSign();
    void addInnerContainerPosition(double deltaX, double deltaY);
    void addScrollEvent(std::function<void(ScrollView&)> onScroll);
    void onScrollEvent(int eventType);
    void updateScrollPercent();
    // Adds one item for keepItemAmount; the view has none of its own (nothing happens).
    virtual void createTemplateNode() {}

    struct Item {
        Ref<Node> node;
        double m_itemWidth = 0;
        double m_itemHeight = 0;
    };
    std::vector<Item> m_itemList;
    std::optional<std::string> m_direction;
    std::optional<int> m_limit;
    std::optional<std::array<double, 2>> m_itemMargin;
    std::optional<std::array<double, 2>> m_space;
    std::optional<double> m_contentWidth;
    std::optional<double> m_contentHeight;
    std::optional<double> m_offsetY;
    std::optional<double> m_scrollPercent;
    std::function<void(ScrollView&)> m_onScroll;

protected:
    host::ScrollContainer* container() const { return nativeAs<host::ScrollContainer>(); }
    bool m_hasList = false;
};

void loadScrollViewModule();

}  // namespace cm

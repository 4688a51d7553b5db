#pragma once
// The host's scrolling list: items one after another along the list's
// direction in a clipped inner container. Custom items are wrapped in a
// widget of a fixed size and pop in one after another.

#include <string>
#include <string_view>
#include <variant>

#include "engine/NodeTouch.h"
#include "engine/UI.h"
#include "host/ScrollContainer.h"

namespace cm {

class ListView : public Node, public WidgetEvents, public TouchContainer {
public:
    static constexpr std::string_view kModuleName = "ListView";
    static Ref<ListView> create() { return createAs<ListView>(); }
    static host::Handle createNode() { return makeHost<host::ListContainer>(); }

    void onEnter() override;

    // "vertical" 1, "horizontal" 2, "both" 3, anything else 0.
    void setDirection(std::string_view direction);
    int getDirection() const;
    // "left" 0, "right" 1, "centerHorizontal" 2, "top" 3, "bottom" 4, "centerVertical" 5; a number
    // goes to the host unchanged.
    void setGravity(std::string_view gravity);
    void setGravity(int gravity);
    void setItemsMargin(double margin);
    double getItemsMargin() const;
    void setInnerContainerSize(double width, double height);
    Size getInnerContainerSize() const;
    Ref<Node> getInnerContainer() const;

    // Wraps the item in a widget of width by height; returns the widget.
    Ref<Widget> pushBackCustomItem(Node& item, double width, double height, double anchorY = 0.5);
    void removeAllItems();
    void removeLastItem();
    // From 0, as the host counts.
    void removeItem(int index);
    bool hasItems() const { return getItemCount() > 0; }
    Ref<Node> getItem(int index) const;
    int getItemCount() const;

    void jumpToTop();
    void jumpToBottom();
    void scrollToTop(double time, bool attenuated);
    void scrollToBottom(double time, bool attenuated);
    // Brings the index-th item (from 1) to the top of a vertical list.
    void setShowIndex(int index);
    void addEventListener(WidgetEventListener listener);
    void setBounceEnabled(bool isEnabled);
    void setTouchEnabled(bool isEnabled);
    bool isTouchEnabled() const override;
    void doLayout();
    void runInitAction(Node& node);

    double m_itemWidth = 0;
    double m_itemHeight = 0;

private:
    host::ListContainer* list() const { return nativeAs<host::ListContainer>(); }
    bool m_hasItemSize = false;
};

// A node class whose objects may skip the list's appear animation: an object with the flag set shows
// at once.
class ListItemFlags {
public:
    virtual ~ListItemFlags() = default;
    bool notRunInitAction = false;
};

void loadListViewModule();

}  // namespace cm

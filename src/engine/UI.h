#pragma once
// Thin node classes over the host's UI widgets, each entered under its kind's
// class id so that every such node the host hands over gets its class, and the
// one widget-event router: the host reports a widget's event by handle, the
// router calls the wrapper's m_eventListener with the wrapper and the event
// type. An event for a handle without a wrapper, or a wrapper without a
// listener, is dropped.
//
// Sections: shared parts, the texts, edit and check box, pictures and panels,
// the page view, loading. VideoPlayer lives in engine/VideoPlayer.h.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Value.h"
#include "engine/Node.h"
#include "engine/NodeTouch.h"
#include "host/Widget.h"

namespace cm {

// ---- Shared parts
// The text form of a value handed to a text setter: texts as they are, numbers as the shortest
// form that reads back (12, 3.5), booleans "true"/"false".
std::string toText(const Value& value);
// A text that reads wholly as a number gives the number; any other text stays a text.
Value textOrNumber(const std::string& text);

// The listener of widget events: the object and the host's event type.
using WidgetEventListener = std::function<void(Node& object, int eventType)>;

// Holds the listener that the router reads. A class subscribes by filling m_eventListener (and, for
// most kinds, asking the host to report).
class WidgetEvents {
public:
    virtual ~WidgetEvents() = default;
    WidgetEventListener m_eventListener;
};

// The router's part: the wrapper of the handle hears the event when it holds a listener.
void routeWidgetEvent(host::Handle handle, int eventType);

class Widget : public Node {
public:
    static constexpr std::string_view kModuleName = "UI.Widget";
    static Ref<Widget> create() { return createAs<Widget>(); }
    static host::Handle createNode() { return makeHost<host::Widget>(); }
};

// ---- The texts
template <class HostKind>
class TextLike : public Node {
public:
    void setString(const Value& text) {
        if (auto* h = nativeAs<HostKind>()) {
            h->setString(toText(text));
        }
    }
    std::string getString() const {
        const auto* h = nativeAs<HostKind>();
        return h ? h->string() : std::string();
    }
};

template <class HostKind>
class FlippableText : public TextLike<HostKind> {
public:
    void setFlippedX(bool isFlipped) {
        if (auto* h = this->template nativeAs<HostKind>()) {
            h->setFlippedX(isFlipped);
        }
    }
    void setFlippedY(bool isFlipped) {
        if (auto* h = this->template nativeAs<HostKind>()) {
            h->setFlippedY(isFlipped);
        }
    }
};

class Text : public FlippableText<host::TextWidget> {
public:
    static constexpr std::string_view kModuleName = "UI.Text";
};

class TextField : public FlippableText<host::TextFieldWidget> {
public:
    static constexpr std::string_view kModuleName = "UI.TextField";
};

class TextBMFont : public TextLike<host::TextBMFontWidget> {
public:
    static constexpr std::string_view kModuleName = "UI.TextBMFont";
};

// ---- Edit and check box
class EditBox : public Node, public WidgetEvents {
public:
    static constexpr std::string_view kModuleName = "UI.EditBox";
    static Ref<EditBox> create(double width, double height, const std::string& backgroundFile) {
        return createAs<EditBox>(width, height, backgroundFile);
    }
    static host::Handle createNode(double width, double height, const std::string& backgroundFile);

    void setText(const Value& text);
    void setString(const Value& text) { setText(text); }
    std::string getText() const;
    // A number when the text reads as one, else the text; nil when the host gives none.
    Value getString() const;
    void setFont(const std::string& fontName, int fontSize);
    // Stores the listener only.
    void setEventListener(WidgetEventListener listener) { m_eventListener = std::move(listener); }
    // A tap on the box starts editing (typed text, see host::EditBoxWidget); a touch elsewhere or
    // leaving the scene ends it.
    void onEnter() override;
    void onExit() override;
};

class CheckBox : public Node, public WidgetEvents {
public:
    static constexpr std::string_view kModuleName = "UI.CheckBox";
    static Ref<CheckBox> create(const std::string& background, const std::string& backgroundSelected,
                                const std::string& cross, const std::string& backgroundDisabled,
                                const std::string& crossDisabled) {
        return createAs<CheckBox>(background, backgroundSelected, cross, backgroundDisabled, crossDisabled);
    }
    static host::Handle createNode(const std::string& background, const std::string& backgroundSelected,
                                   const std::string& cross, const std::string& backgroundDisabled,
                                   const std::string& crossDisabled);

    // A tap on the box flips it and reports the change.
    void onEnter() override;
    void setSelected(bool isSelected) override;
    bool isSelected() const;
    void addEventListener(WidgetEventListener listener);
};

// ---- Pictures and panels
class ImageView : public Node {
public:
    static constexpr std::string_view kModuleName = "UI.ImageView";
    static Ref<ImageView> create(const std::string& imageFileName) {
        return createAs<ImageView>(imageFileName);
    }
    static host::Handle createNode(const std::string& imageFileName);

    void setFlippedX(bool isFlipped);
    void setFlippedY(bool isFlipped);
    void loadTexture(const std::string& fileName, int textureType);
    // Type 1 when the frame cache knows a frame of the name, else 0.
    void setImage(const std::string& fileName);
};

class Layout : public Node {
public:
    static constexpr std::string_view kModuleName = "UI.Layout";
    static Ref<Layout> create() { return createAs<Layout>(); }
    static host::Handle createNode() { return makeHost<host::LayoutWidget>(); }
    void setBackGroundImage(const std::string& fileName, int textureType = 0);
};

// ---- The page view
class PageView : public Node, public WidgetEvents, public TouchContainer {
public:
    static constexpr std::string_view kModuleName = "UI.PageView";
    static Ref<PageView> create() { return createAs<PageView>(); }
    static host::Handle createNode() { return makeHost<host::PageViewWidget>(); }

    // A sideways drag on the view turns its pages (the host's page snap).
    void onEnter() override;

    void addEventListener(WidgetEventListener listener);
    void setTouchEnabled(bool isEnabled);
    bool isTouchEnabled() const override;
    void addPage(Node& page);
    // Wrapped as layout nodes, whose named children are reachable.
    Ref<Node> getPage(int index) const;
    int getPageCount() const;
    std::vector<Ref<Node>> getPages() const;
    void removeAllPages();
    void scrollToPage(int index);
    void setBackGroundImage(const std::string& fileName, int textureType = 0);
    void removeBackGroundImage();
    int getCurrentPageIndex() const;
    void setCurrentPageIndex(int pageIndex);
};

// ---- Loading
// Enters the classes (Widget, Text, TextField, TextBMFont, EditBox, CheckBox, ImageView, Layout,
// PageView, VideoPlayer) and gives the host the router for its six widget kinds.
void loadUIModule();

}  // namespace cm

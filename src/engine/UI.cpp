/*
 * Connects the engine's widget wrappers to the host widgets that do the drawing and hold the
 * state. Most methods fetch the host widget with nativeAs and quietly do nothing, or return an
 * empty, zero or false result, when there is none. Events travel the other way: the host reports a
 * handle, routeWidgetEvent finds the wrapper in the object registry and calls its stored listener.
 * loadUIModule sets up that route along with the node classes and layout kinds, so it has to run
 * before widget events or layout files depend on them.
 */
#include "engine/UI.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/LayoutLoader.h"
#include "engine/ScrollView.h"
#include "engine/SpriteFrameCache.h"
#include "engine/VideoPlayer.h"

namespace cm {

std::string toText(const Value& value) {
    switch (value.type()) {
        case Value::Type::Nil:
            return "nil";
        case Value::Type::Bool:
            return value.asBool() ? "true" : "false";
        case Value::Type::Number: {
            const double n = value.asNumber();
            // Whole numbers print without a fraction, so 12.0 gives "12". The 1e15 bound keeps the
            // cast within long long; larger values take the general form below, where 1e15 gives
            // "1e+15".
            if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15) {
                return fmt::format("{}", static_cast<long long>(n));
            }
            // Fourteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3".
            // Digits beyond that are lost, so such a number does not read back exactly.
            return fmt::format("{:.14g}", n);
        }
        case Value::Type::Text:
            return value.asText();
        default:
            // Any other type of value shows as empty text rather than failing.
            return "";
    }
}

Value textOrNumber(const std::string& text) {
    double n = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars does not skip blanks itself, so leading spaces and tabs are passed over here.
    // Trailing ones are not: " 12" becomes the number 12, while "12 " stays a text.
    while (first < last && (*first == ' ' || *first == '\t')) {
        ++first;
    }
    const auto [end, ec] = std::from_chars(first, last, n);
    // The whole rest must be consumed, so "12px" stays a text. So do an empty text, "+5"
    // (from_chars takes no plus sign) and "1e999", which is out of range. "1e3" gives 1000.
    if (ec == std::errc() && end == last && first != last) {
        return Value(n);
    }
    // Returns the text as given, including the blanks skipped above.
    return Value(text);
}

void routeWidgetEvent(host::Handle handle, int eventType) {
    auto it = objectRegistry().find(handle);
    if (it == objectRegistry().end()) {
        return;
    }
    // Held for the call: the listener may drop every other holder.
    const Ref<Wrapper> wrapper = it->second;
    auto* node = dynamic_cast<Node*>(wrapper.get());
    // WidgetEvents is a separate base beside Node, so it is reached by a dynamic cast across the
    // object; a class that lacks it gives null and the event is dropped.
    auto* events = dynamic_cast<WidgetEvents*>(wrapper.get());
    if (!node || !events || !events->m_eventListener) {
        return;
    }
    // Called through a copy, because the listener may replace or clear m_eventListener while it
    // runs, which would destroy the function being executed.
    const WidgetEventListener listener = events->m_eventListener;
    listener(*node, eventType);
}

namespace {

// A layout file's text widget of the kind T, showing the file's text.
template <class T>
LayoutKindMaker textKind() {
    return [](host::SceneGraph& graph, const LayoutNodeData& data) -> host::Node& {
        auto& text = graph.create<T>();
        text.setString(data.text);
        return text;
    };
}

}  // namespace

// ---- Edit and check box

namespace {

// A touch that starts on the widget (touches on, shown, inside its box) is its own, and lifting the
// finger on it is a tap; one that starts elsewhere goes to `elsewhere` and is left to others.
template <class HostKind>
void attachTap(Node& widget, std::function<void(HostKind&)> onTap,
               std::function<void(HostKind&)> elsewhere = {}) {
    auto touch = TouchRecord::create();
    // The touch callbacks hold the widget weakly, so a listener that outlives the widget neither
    // keeps it alive nor reaches a dead object.
    std::weak_ptr<Node> weak = widget.weak_from_this();
    // Looks the host widget up again at each touch; null means the wrapper is gone or has no host
    // node of this kind.
    auto hostOf = [weak]() -> HostKind* {
        const Ref<Node> w = weak.lock();
        return w ? w->nativeAs<HostKind>() : nullptr;
    };
    // Evaluated at both the start and the end of a touch, so a widget that is disabled, hidden or
    // moved from under the finger in between gets no tap.
    auto inside = [weak, hostOf](const Vec& p) {
        const Ref<Node> w = weak.lock();
        const HostKind* h = hostOf();
        return h && h->isTouchEnabled() && w->isRootVisible() && w->getBoundingBox().isContainsPoint(p);
    };
    touch->onBegan = [inside, hostOf, elsewhere](TouchRecord&, const Vec& p) {
        if (inside(p)) {
            return true;
        }
        // Runs before the touch is declined, so the widget can react to an outside touch without
        // claiming it. An empty `elsewhere` is skipped.
        if (HostKind* h = hostOf(); h && elsewhere) {
            elsewhere(*h);
        }
        return false;
    };
    touch->onEnded = [inside, hostOf, onTap](TouchRecord&, const Vec& p) {
        if (HostKind* h = hostOf(); h && inside(p)) {
            onTap(*h);
        }
    };
    addTouchListener(widget, touch);
}

}  // namespace

host::Handle EditBox::createNode(double width, double height, const std::string& backgroundFile) {
    return makeHost<host::EditBoxWidget>(host::Size2{static_cast<float>(width), static_cast<float>(height)},
                                         backgroundFile);
}

void EditBox::setText(const Value& text) {
    if (auto* h = nativeAs<host::EditBoxWidget>()) {
        // Goes through toText, so a number can be handed in directly: 12 is shown as "12".
        h->setString(toText(text));
    }
}

std::string EditBox::getText() const {
    const auto* h = nativeAs<host::EditBoxWidget>();
    return h ? h->string() : std::string();
}

void EditBox::onEnter() {
    Node::onEnter();
    // The second callback ends editing when a touch starts outside the box; attachTap still
    // declines that touch, so it remains available to others.
    attachTap<host::EditBoxWidget>(
        *this, [](host::EditBoxWidget& box) { box.beginEditing(); },
        [](host::EditBoxWidget& box) { box.endEditing(); });
}

void EditBox::onExit() {
    Node::onExit();
    // Editing is ended without asking whether it was started, so the box does not go on taking
    // text after it has left the scene.
    if (auto* h = nativeAs<host::EditBoxWidget>()) {
        h->endEditing();
    }
}

Value EditBox::getString() const {
    const auto* h = nativeAs<host::EditBoxWidget>();
    // Unlike getText, this converts: "007" comes back as the number 7, losing its zeros. Use
    // getText where the exact characters matter.
    return h ? textOrNumber(h->string()) : Value();
}

void EditBox::setFont(const std::string& fontName, int fontSize) {
    if (auto* h = nativeAs<host::EditBoxWidget>()) {
        h->setFont(fontName, fontSize);
    }
}

host::Handle CheckBox::createNode(const std::string& background, const std::string& backgroundSelected,
                                  const std::string& cross, const std::string& backgroundDisabled,
                                  const std::string& crossDisabled) {
    // The host receives the pictures by position: background, selected background, cross, disabled
    // background, disabled cross. All five entries are passed even when some are empty.
    return makeHost<host::CheckBoxWidget>(
        std::vector<std::string>{background, backgroundSelected, cross, backgroundDisabled, crossDisabled});
}

void CheckBox::onEnter() {
    Node::onEnter();
    // No `elsewhere` is given, so touches outside the box leave its state alone.
    attachTap<host::CheckBoxWidget>(*this, [](host::CheckBoxWidget& box) { box.toggle(); });
}

void CheckBox::setSelected(bool isSelected) {
    if (auto* h = nativeAs<host::CheckBoxWidget>()) {
        h->setSelected(isSelected);
    }
}

bool CheckBox::isSelected() const {
    const auto* h = nativeAs<host::CheckBoxWidget>();
    return h && h->isSelected();
}

void CheckBox::addEventListener(WidgetEventListener listener) {
    // Stored before the host is asked to report, so an event raised straight away already finds
    // it. The host is not given the listener; its events come back through routeWidgetEvent, which
    // drops them if the stored function is empty.
    m_eventListener = std::move(listener);
    if (auto* h = nativeAs<host::Widget>()) {
        h->addEventListener();
    }
}

// ---- Pictures and panels

host::Handle ImageView::createNode(const std::string& imageFileName) {
    const host::Handle handle = makeHost<host::ImageWidget>();
    // This is a static function and no wrapper exists yet, so the widget is fetched from the graph
    // by its handle instead of through nativeAs. The name is loaded as type 0 here; a sprite frame
    // needs setImage or loadTexture with type 1.
    if (auto* h = hostGraph().nodeAs<host::ImageWidget>(handle)) {
        h->loadTexture(imageFileName, 0);
    }
    return handle;
}

void ImageView::setFlippedX(bool isFlipped) {
    if (auto* h = nativeAs<host::ImageWidget>()) {
        h->setFlippedX(isFlipped);
    }
}

void ImageView::setFlippedY(bool isFlipped) {
    if (auto* h = nativeAs<host::ImageWidget>()) {
        h->setFlippedY(isFlipped);
    }
}

void ImageView::loadTexture(const std::string& fileName, int textureType) {
    if (auto* h = nativeAs<host::ImageWidget>()) {
        h->loadTexture(fileName, textureType);
    }
}

void ImageView::setImage(const std::string& fileName) {
    // The cache is asked at each call, so the same name can load as type 0 before its frame is
    // cached and as type 1 afterwards.
    loadTexture(fileName, SpriteFrameCache::getInstance().frame(fileName) ? 1 : 0);
}

void Layout::setBackGroundImage(const std::string& fileName, int textureType) {
    if (auto* h = nativeAs<host::LayoutWidget>()) {
        h->setBackGroundImage(fileName, textureType);
    }
}

// ---- The page view

void PageView::onEnter() {
    Node::onEnter();
    // Drags are handled by the shared scroll touch code, which works on this view as a
    // TouchContainer, rather than by attachTap.
    attachScrollTouch(*this);
}

void PageView::addEventListener(WidgetEventListener listener) {
    m_eventListener = std::move(listener);
    if (auto* h = nativeAs<host::Widget>()) {
        h->addEventListener();
    }
}

void PageView::setTouchEnabled(bool isEnabled) {
    if (auto* h = nativeAs<host::Widget>()) {
        h->setTouchEnabled(isEnabled);
    }
}

bool PageView::isTouchEnabled() const {
    const auto* h = nativeAs<host::Widget>();
    return h && h->isTouchEnabled();
}

void PageView::addPage(Node& page) {
    auto* h = nativeAs<host::PageViewWidget>();
    // A page wrapper without a host node is ignored, since there is nothing to dereference and
    // add.
    if (h && page.native()) {
        h->addPage(*page.native());
    }
}

Ref<Node> PageView::getPage(int index) const {
    const auto* h = nativeAs<host::PageViewWidget>();
    // A missing host view and an index for which the host returns no page both end in a null
    // result, so callers must check it.
    const host::Node* p = h ? h->page(index) : nullptr;
    return p ? Node::castNode(p->handle(), true) : nullptr;
}

int PageView::getPageCount() const {
    const auto* h = nativeAs<host::PageViewWidget>();
    return h ? h->pageCount() : 0;
}

std::vector<Ref<Node>> PageView::getPages() const {
    std::vector<Ref<Node>> out;
    if (const auto* h = nativeAs<host::PageViewWidget>()) {
        for (const host::Node* p : h->pages()) {
            // Wrapped the same way as in getPage, in the order the host lists the pages. Without a
            // host view the list is empty.
            out.push_back(Node::castNode(p->handle(), true));
        }
    }
    return out;
}

void PageView::removeAllPages() {
    if (auto* h = nativeAs<host::PageViewWidget>()) {
        h->removeAllPages();
    }
}

void PageView::scrollToPage(int index) {
    if (auto* h = nativeAs<host::PageViewWidget>()) {
        h->scrollToPage(index);
    }
}

void PageView::setBackGroundImage(const std::string& fileName, int textureType) {
    if (auto* h = nativeAs<host::PageViewWidget>()) {
        h->setBackGroundImage(fileName, textureType);
    }
}

void PageView::removeBackGroundImage() {
    if (auto* h = nativeAs<host::PageViewWidget>()) {
        h->removeBackGroundImage();
    }
}

int PageView::getCurrentPageIndex() const {
    const auto* h = nativeAs<host::PageViewWidget>();
    // 0 is also the result when there is no host view, so it does not by itself prove that a first
    // page exists; getPageCount can tell.
    return h ? h->currentPageIndex() : 0;
}

void PageView::setCurrentPageIndex(int pageIndex) {
    if (auto* h = nativeAs<host::PageViewWidget>()) {
        h->setCurrentPageIndex(pageIndex);
    }
}

// ---- Loading

void loadUIModule() {
    addCppNodeClass(classOf<Widget>());
    addCppNodeClass(classOf<Text>());
    addCppNodeClass(classOf<TextField>());
    addCppNodeClass(classOf<TextBMFont>());
    addCppNodeClass(classOf<EditBox>());
    addCppNodeClass(classOf<CheckBox>());
    addCppNodeClass(classOf<ImageView>());
    addCppNodeClass(classOf<Layout>());
    addCppNodeClass(classOf<PageView>());
    addCppNodeClass(classOf<VideoPlayer>());
    // One router serves all six kinds because it finds the listener from the wrapper at run time.
    // A kind added here also needs a wrapper class that derives from WidgetEvents, or its events
    // are dropped.
    for (const char* kind : {"EditBox", "CheckBox", "PageView", "ListView", "ScrollView", "VideoPlayer"}) {
        host::setWidgetRouter(kind, routeWidgetEvent);
    }
    // The widget kinds a layout file can name; a picture's type is read from the frame cache.
    addLayoutKind("Widget", [](host::SceneGraph& graph, const LayoutNodeData&) -> host::Node& {
        return graph.create<host::Widget>();
    });
    addLayoutKind("Text", textKind<host::TextWidget>());
    addLayoutKind("TextField", textKind<host::TextFieldWidget>());
    addLayoutKind("TextBMFont", textKind<host::TextBMFontWidget>());
    addLayoutKind("ImageView", [](host::SceneGraph& graph, const LayoutNodeData& data) -> host::Node& {
        auto& image = graph.create<host::ImageWidget>();
        // A node without a picture name keeps an empty image widget. For the others the frame
        // cache is asked while the node is being built, so the frames must be loaded before the
        // layout file to be found as type 1.
        if (!data.image.empty()) {
            image.loadTexture(data.image, SpriteFrameCache::getInstance().frame(data.image) ? 1 : 0);
        }
        return image;
    });
    addLayoutKind("Layout", [](host::SceneGraph& graph, const LayoutNodeData&) -> host::Node& {
        return graph.create<host::LayoutWidget>();
    });
    addLayoutKind(
        "PageView",
        [](host::SceneGraph& graph, const LayoutNodeData&) -> host::Node& {
            return graph.create<host::PageViewWidget>();
        },
        // Children of a page view in a file are its pages, in file order.
        [](host::Node& view, host::Node& child, int zOrder, const std::string& name) {
            child.setLocalZOrder(zOrder);
            child.setName(name);
            // The cast relies on this function being registered with the maker above, which
            // creates a PageViewWidget. Order and name are set by hand because addPage takes just
            // the child and would not receive them.
            static_cast<host::PageViewWidget&>(view).addPage(child);
        });
}

}  // namespace cm

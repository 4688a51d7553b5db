/*
 * Implements the scene-graph widgets: shared event, touch and clipping helpers, then text, edit
 * box, picture, check box, page view and video player. A widget that changes over time calls
 * startClock, whose action passes each frame's delta to tick. Events leave through report, which
 * finds a router by widget kind in one table for the whole process. A router can run code that
 * drops the widget or calls back into it, so methods change their state first and report
 * afterwards.
 */
#include "host/Widget.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "core/Log.h"
#include "host/Action.h"
#include "host/ActionManager.h"
#include "host/DrawList.h"
#include "host/FileSystem.h"
#include "host/Label.h"
#include "host/SceneGraph.h"
#include "host/Sprite.h"
#include "host/Texture.h"

namespace cm::host {

namespace {

// Built on first use. The transparent comparison lets report look up a string_view without making
// a string.
std::map<std::string, WidgetRouter, std::less<>>& routers() {
    static std::map<std::string, WidgetRouter, std::less<>> table;
    return table;
}

// Ticks its widget with the frame's delta; never ends by itself.
class WidgetClock : public Action {
public:
    static Handle create(ObjectTable& table) {
        return table.add(std::unique_ptr<HostObject>(new WidgetClock(table)), Action::kTypeName);
    }
    float step(float delta) override {
        // A missing target, or one that is no Widget, is passed over.
        if (auto* widget = dynamic_cast<Widget*>(targetNode())) {
            widget->tick(delta);
        }
        return 0;
    }

private:
    explicit WidgetClock(ObjectTable& table) : Action(table, std::numeric_limits<float>::infinity()) {}
};

}  // namespace

void setWidgetRouter(std::string_view kind, WidgetRouter router) {
    // An empty router removes the entry for its kind, so the table holds only callable functions.
    if (router) {
        routers().insert_or_assign(std::string(kind), std::move(router));
    } else if (auto it = routers().find(kind); it != routers().end()) {
        routers().erase(it);
    }
}

void clearWidgetRouters() {
    routers().clear();
}

void Widget::report(std::string_view kind, int eventType) {
    if (!m_reporting) {
        return;
    }
    auto it = routers().find(kind);
    if (it == routers().end()) {
        return;
    }
    // The router may drop the last holder of this widget: work on a copy of the function and the handle.
    const WidgetRouter router = it->second;
    const Handle self = handle();
    ObjectTable::CallbackScope scope(table());
    // A std::exception from a router is logged here and does not reach the touch, key or tick that
    // caused the event.
    try {
        router(self, eventType);
    } catch (const std::exception& e) {
        logError(std::string("widget event: ") + e.what());
    }
}

void Widget::startClock() {
    // Makes repeated calls harmless: the stored handle is checked against the table, so a second
    // clock is made only after the first has gone.
    if (table().contains(m_clock)) {
        return;
    }
    m_clock = WidgetClock::create(table());
    ActionManager::shared().addAction(m_clock, handle());
    // Released only after the action manager has been given the clock. m_clock stays behind as a
    // plain handle for the check above.
    table().release(m_clock);
}

bool Widget::touchStartsOn(Vec2 world) const {
    if (!isTouchEnabled() || !isRootVisible()) {
        return false;
    }
    const Vec2 local = convertToNodeSpace(world);
    const Size2 size = contentSize();
    // Tested in the widget's own space, so position and scale are already accounted for; all four
    // edges count as inside.
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

// Converts a movement in world units to the widget's own: 30 units at scale 1.5 are 20. A scale of
// 0 is taken as 1 to avoid dividing by zero. Rotation is not considered.
Vec2 Widget::dragDelta(Vec2 from, Vec2 to) const {
    const Vec2 scale = worldScale();
    return {(to.x - from.x) / (scale.x != 0 ? scale.x : 1), (to.y - from.y) / (scale.y != 0 ? scale.y : 1)};
}

// The quad between the two stencil calls is the mask, the size of the widget. What is added
// afterwards is clipped to it until endClip, so the two calls must be paired.
void Widget::beginClip(DrawList& out, const Affine& world) const {
    out.addStencilBegin(1, false);
    const Size2 size = contentSize();
    out.addQuad(nullptr, BlendFunc{}, 0, world, {0, 0, size.width, size.height},
                QuadUV{{0, 1, 0, 1}, {1, 1, 0, 0}}, Color4B{});
    out.addStencilContent();
}

void Widget::endClip(DrawList& out) const {
    out.addStencilEnd();
}

// ---- Texts

TextWidget::TextWidget(SceneGraph& graph) : Widget(graph), m_label(&graph.create<Label>()) {
    addChild(*m_label);
    // With the anchor in the middle, the negative scales used for flipping mirror the text in
    // place.
    m_label->setAnchorPoint({0.5f, 0.5f});
}

void TextWidget::setString(std::string text) {
    m_label->setString(std::move(text));
    fit();
}

const std::string& TextWidget::string() const {
    return m_label->string();
}

void TextWidget::setFlippedX(bool flipped) {
    m_flipX = flipped;
    m_label->setScaleX(flipped ? -1.0f : 1.0f);
}

void TextWidget::setFlippedY(bool flipped) {
    m_flipY = flipped;
    m_label->setScaleY(flipped ? -1.0f : 1.0f);
}

// Makes the widget as large as its text and centres the label. It calls Node's setContentSize
// directly, past any override in a widget class.
void TextWidget::fit() {
    const Size2 size = m_label->contentSize();
    Node::setContentSize(size);
    m_label->setPosition({size.width / 2, size.height / 2});
}

EditBoxWidget::EditBoxWidget(SceneGraph& graph, Size2 size, const std::string& backgroundFile)
    : TextWidget(graph) {
    addEventListener();
    setTouchEnabled(true);
    if (!backgroundFile.empty()) {
        Sprite& background = graph.createSpriteWithFile(backgroundFile);
        addChild(background, -1);
        const Size2 picture = background.contentSize();
        background.setAnchorPoint({0, 0});
        if (picture.width > 0 && picture.height > 0) {
            // Stretched on each axis separately: a 200x50 picture behind a 300x60 box gets scales
            // 1.5 and 1.2. An empty picture is left alone, as its size is the divisor.
            background.setScale(size.width / picture.width, size.height / picture.height);
        }
    }
    // Replaces the size taken from the text, so the label has to be centred again.
    Node::setContentSize(size);
    label().setPosition({size.width / 2, size.height / 2});
}

EditBoxWidget::~EditBoxWidget() {
    // The app refers to its text receiver by plain pointer, so a box must withdraw before it is
    // gone.
    HostApp::instance().clearTextReceiver(this);
}

void EditBoxWidget::setFont(const std::string& fontName, int fontSize) {
    label().setFont(fontName, fontSize);
}

bool EditBoxWidget::isEditing() const {
    return HostApp::instance().textReceiver() == this;
}

void EditBoxWidget::beginEditing() {
    HostApp& app = HostApp::instance();
    if (isEditing()) {
        return;
    }
    // The box being left reports its end before this one reports its start. A receiver of another
    // type is simply replaced.
    if (auto* other = dynamic_cast<EditBoxWidget*>(app.textReceiver())) {
        other->endEditing();
    }
    app.setTextReceiver(this);
    report("EditBox", widget_event::kEditBoxBegan);
}

void EditBoxWidget::endEditing() {
    if (!isEditing()) {
        return;
    }
    // Cleared before the report, so a listener already sees isEditing() as false.
    HostApp::instance().setTextReceiver(nullptr);
    report("EditBox", widget_event::kEditBoxEnded);
}

void EditBoxWidget::onTextInput(const std::string& text) {
    if (text.empty()) {
        return;
    }
    // Text is added at the end; the box has no cursor position.
    setString(string() + text);
    report("EditBox", widget_event::kEditBoxChanged);
}

bool EditBoxWidget::onTextKey(const std::string& keyName, bool isDown) {
    if (keyName == "BACKSPACE") {
        std::string text = string();
        if (isDown && !text.empty()) {
            // The whole last letter: its continuation bytes, then its first byte.
            size_t end = text.size() - 1;
            while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
                --end;
            }
            // For the bytes 61 C3 A9 the scan steps back from A9 to C3, and erasing from there
            // leaves 61.
            text.erase(end);
            setString(std::move(text));
            report("EditBox", widget_event::kEditBoxChanged);
        }
        // True for press and release, and for an empty text too, although only a press changes
        // anything.
        return true;
    }
    if (keyName == "RETURN") {
        if (isDown) {
            // The box may go in the return listener: the report comes last.
            endEditing();
            report("EditBox", widget_event::kEditBoxReturn);
        }
        return true;
    }
    // One-character names are answered with true but change nothing here: the letters themselves
    // arrive through onTextInput.
    return keyName.size() == 1;
}

// ---- Pictures

void ImageWidget::loadTexture(const std::string& fileName, int textureType) {
    showPicture(fileName, textureType, true);
}

void ImageWidget::showPicture(const std::string& fileName, int textureType, bool resize) {
    // `fileName` must not refer to m_file, which this call empties before the name is copied.
    clearPicture();
    m_file = fileName;
    m_type = textureType;
    m_picture = textureType == 1 ? &graph().createSpriteWithFrameName(fileName)
                                 : &graph().createSpriteWithFile(fileName);
    // The lowest possible order keeps the picture beneath the widget's other children.
    addChild(*m_picture, std::numeric_limits<int>::min());
    m_picture->setAnchorPoint({0, 0});
    const Size2 picture = m_picture->contentSize();
    // The widget takes the picture's size when asked to or while it has no width. Otherwise the
    // picture is stretched to the widget: 50x50 in a 100x80 widget gets scales 2 and 1.6.
    if (resize || contentSize().width <= 0) {
        Node::setContentSize(picture);
    } else if (picture.width > 0 && picture.height > 0) {
        m_picture->setScale(contentSize().width / picture.width, contentSize().height / picture.height);
    }
    // The sprite is new, so the stored flips have to be put on it again.
    applyFlips();
}

void ImageWidget::clearPicture() {
    if (m_picture) {
        m_picture->removeFromParent();
        m_picture = nullptr;
    }
    m_file.clear();
    m_type = 0;
}

void ImageWidget::setFlippedX(bool flipped) {
    m_flipX = flipped;
    applyFlips();
}

void ImageWidget::setFlippedY(bool flipped) {
    m_flipY = flipped;
    applyFlips();
}

void ImageWidget::applyFlips() {
    if (m_picture) {
        m_picture->setFlippedX(m_flipX);
        m_picture->setFlippedY(m_flipY);
    }
}

CheckBoxWidget::CheckBoxWidget(SceneGraph& graph, std::vector<std::string> images)
    : ImageWidget(graph), m_images(std::move(images)) {
    // Makes the indexes used below valid however few names were given; missing ones are empty.
    m_images.resize(5);
    if (!m_images[0].empty()) {
        loadTexture(m_images[0], 0);
    }
    setTouchEnabled(true);
}

void CheckBoxWidget::setSelected(bool selected) {
    m_selected = selected;
    // Without a picture for the selected state the normal one stays up.
    const std::string& picture = selected && !m_images[1].empty() ? m_images[1] : m_images[0];
    if (!picture.empty() && picture != textureFile()) {
        // The box keeps its size across its pictures.
        showPicture(picture, 0, false);
    }
}

// Only this way of changing the state sends an event; setSelected is silent.
void CheckBoxWidget::toggle() {
    setSelected(!m_selected);
    report("CheckBox", m_selected ? widget_event::kCheckBoxSelected : widget_event::kCheckBoxUnselected);
}

// ---- Page view

PageViewWidget::PageViewWidget(SceneGraph& graph) : LayoutWidget(graph), m_inner(&graph.create<Node>()) {
    addChild(*m_inner);
    setTouchEnabled(true);
}

void PageViewWidget::addPage(Node& page) {
    // A node has one parent, so a page that sits elsewhere is detached first.
    if (page.parent()) {
        page.removeFromParent(false);
    }
    m_inner->addChild(page);
    // Pages are kept as handles and looked up at each use. One that no longer resolves is passed
    // over by pages() but keeps its slot in the row.
    m_pages.push_back(page.handle());
    placePages();
}

Node* PageViewWidget::page(int index) const {
    if (index < 0 || index >= pageCount()) {
        return nullptr;
    }
    return graph().node(m_pages[static_cast<size_t>(index)]);
}

std::vector<Node*> PageViewWidget::pages() const {
    std::vector<Node*> out;
    for (Handle h : m_pages) {
        if (Node* n = graph().node(h)) {
            out.push_back(n);
        }
    }
    return out;
}

void PageViewWidget::removeAllPages() {
    m_inner->removeAllChildren();
    m_pages.clear();
    m_current = 0;
    placePages();
}

// Jumps without animation or event, unlike snapTo.
void PageViewWidget::setCurrentPageIndex(int index) {
    // An empty view is handled apart because std::clamp must not be given an upper bound of -1.
    m_current = pageCount() == 0 ? 0 : std::clamp(index, 0, pageCount() - 1);
    placePages();
}

void PageViewWidget::scrollToPage(int index) {
    snapTo(index);
}

void PageViewWidget::snapTo(int index) {
    const int before = m_current;
    m_current = pageCount() == 0 ? 0 : std::clamp(index, 0, pageCount() - 1);
    // The pages sit side by side in m_inner, so showing page 2 at width 300 means moving it to x
    // -600. The animation starts from wherever the pages are now.
    m_snap = Snap{true, pagesOffset(), -contentSize().width * static_cast<float>(m_current), 0};
    startClock();
    // Sent as the movement starts, not when it settles, and not when the view springs back to the
    // same page.
    if (m_current != before) {
        report("PageView", widget_event::kPageTurning);
    }
}

bool PageViewWidget::touchBegan(Vec2 world) {
    if (pageCount() == 0 || !touchStartsOn(world)) {
        return false;
    }
    // A touch catches pages that are still sliding, and they stay where they are until it moves.
    m_snap.active = false;
    m_dragging = true;
    m_lastTouch = world;
    return true;
}

void PageViewWidget::touchMoved(Vec2 world) {
    if (!m_dragging) {
        return;
    }
    const float dx = dragDelta(m_lastTouch, world).x;
    m_lastTouch = world;
    const float x = pagesOffset();
    // The offset at which the last page fills the view: -600 for three pages of width 300.
    const float lowest = -contentSize().width * static_cast<float>(pageCount() - 1);
    // Past the first or the last page the pages follow at half the distance.
    float next = x + dx;
    if (dx > 0 && next > 0) {
        // Only the part beyond the edge is halved. From x -10, a drag of 30 would reach 20 and is
        // set to 10; from x 10, a drag of 20 ends at 20. Dragging back towards the pages keeps the
        // full distance.
        const float edge = std::max(x, 0.0f);
        next = edge + (next - edge) / 2;
    } else if (dx < 0 && next < lowest) {
        const float edge = std::min(x, lowest);
        next = edge + (next - edge) / 2;
    }
    m_inner->setPosition({next, 0});
}

void PageViewWidget::touchEnded() {
    if (!m_dragging) {
        return;
    }
    m_dragging = false;
    const float width = contentSize().width;
    // How far the pages were dragged from the current page's rest: left is towards the next page.
    const float dragged = pagesOffset() + width * static_cast<float>(m_current);
    // One drag turns at most one page. With width 300 on page 1 the rest position is -300, so an
    // offset of -420 is a drag of -120, compared with the threshold's share of 300.
    int target = m_current;
    if (dragged < -width * kTurnThreshold) {
        target = m_current + 1;
    } else if (dragged > width * kTurnThreshold) {
        target = m_current - 1;
    }
    // The target may lie one before the first page or one past the last; snapTo clamps it, which
    // brings the edge page back.
    snapTo(target);
}

void PageViewWidget::tick(float delta) {
    if (!m_snap.active || m_dragging) {
        return;
    }
    m_snap.elapsed += delta;
    // Capped at 1, so a long frame cannot carry the pages past their target.
    const float t = std::min(1.0f, m_snap.elapsed / kSnapSeconds);
    // Fast at first, settling on the page.
    const float f = 1 - std::pow(1 - t, 3.0f);
    // Halfway through the time the pages have covered 0.875 of the way. The last step uses the
    // target itself, free of rounding.
    m_inner->setPosition({t >= 1 ? m_snap.to : m_snap.from + (m_snap.to - m_snap.from) * f, 0});
    if (t >= 1) {
        m_snap.active = false;
    }
}

void PageViewWidget::beginContent(DrawList& out, const Affine& world, Color4B /*shown*/) {
    beginClip(out, world);
}

void PageViewWidget::endContent(DrawList& out) {
    endClip(out);
}

// Lays the pages out in a row and puts the current one in view at once, ending any slide.
void PageViewWidget::placePages() {
    const float width = contentSize().width;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (Node* p = graph().node(m_pages[i])) {
            p->setPosition({width * static_cast<float>(i), 0});
        }
    }
    m_snap.active = false;
    m_inner->setPosition({-width * static_cast<float>(m_current), 0});
}

// ---- Video player

VideoWidget::VideoWidget(SceneGraph& graph, std::string fileName)
    : Widget(graph), m_file(std::move(fileName)) {}

VideoWidget::~VideoWidget() = default;

bool VideoWidget::setKeepAspectRatioEnabled(bool enabled) {
    m_keepAspect = enabled;
    return true;
}

bool VideoWidget::setFullScreenEnabled(bool enabled) {
    m_fullScreen = enabled;
    return true;
}

bool VideoWidget::play() {
    // A paused clip goes on from where it was; in any other state the clip starts from the
    // beginning.
    if (m_decoder && m_paused) {
        return resume();
    }
    close();
    // Started before the file is opened, because a failed open is also completed by tick.
    startClock();
    std::string error;
    m_decoder = VideoDecoder::openFile(FileSystem::instance().fullPathForFilename(m_file), &error);
    if (!m_decoder) {
        logError(fmt::format("video \"{}\" cannot be played: {}", m_file, error));
        // The completed event is left to the next tick, so it does not arrive while the caller is
        // still inside play.
        m_endPending = true;
        return false;
    }
    if (m_decoder->hasSound()) {
        m_sound = std::make_unique<VideoSound>();
        VideoSound* sound = m_sound.get();
        // The sink holds a raw pointer to the sound. A refused sink is not kept by the decoder, so
        // the sound can then be dropped and the clip plays silently.
        if (!sound->isLive() || !m_decoder->setSoundOutput(sound->rate(), sound->channels(),
                                                           [sound](const int16_t* samples, int frames) {
                                                               sound->push(samples, frames);
                                                           })) {
            m_sound.reset();
        }
    }
    m_played = 0;
    m_playing = true;
    // Decoding ahead before showDue lets a first picture at time 0 be up when the playing event
    // goes out.
    fillAhead();
    showDue();
    report("VideoPlayer", widget_event::kVideoPlaying);
    return true;
}

bool VideoWidget::stop() {
    close();
    // Cancels the completion left by a failed open, so none follows the stopped event.
    m_endPending = false;
    report("VideoPlayer", widget_event::kVideoStopped);
    return true;
}

bool VideoWidget::pause() {
    if (!m_playing) {
        return false;
    }
    m_playing = false;
    // Kept apart from m_playing, so that play and resume can tell a paused clip from a stopped
    // one.
    m_paused = true;
    if (m_sound) {
        m_sound->setPaused(true);
    }
    report("VideoPlayer", widget_event::kVideoPaused);
    return true;
}

bool VideoWidget::resume() {
    if (!m_paused || !m_decoder) {
        return false;
    }
    m_paused = false;
    m_playing = true;
    if (m_sound) {
        m_sound->setPaused(false);
    }
    report("VideoPlayer", widget_event::kVideoPlaying);
    return true;
}

void VideoWidget::tick(float delta) {
    if (m_endPending) {
        m_endPending = false;
        finish();
        return;
    }
    if (!m_playing) {
        return;
    }
    m_played += delta;
    showDue();
    // Waits for the last picture to have its full time: one at 9.96 s lasting 0.04 s holds the end
    // back until 10.00 s.
    if (m_decoder->atEnd() && m_ahead.empty() && m_played >= m_pictureEnd) {
        finish();
    }
}

void VideoWidget::fillAhead() {
    // Every false answer of decodeFrame also sets the decoder's end, so a failure leaves the loop
    // and is logged once.
    while (m_ahead.size() < kFramesAhead && !m_decoder->atEnd()) {
        VideoFrame next;
        if (m_decoder->decodeFrame(next)) {
            m_ahead.push_back(std::move(next));
        } else if (!m_decoder->error().empty()) {
            logError(fmt::format("video \"{}\" stops early: {}", m_file, m_decoder->error()));
        }
    }
}

// Puts up the latest picture that is due; pictures passed over in a long frame are dropped.
void VideoWidget::showDue() {
    std::optional<VideoFrame> due;
    while (!m_ahead.empty() && m_ahead.front().time <= m_played) {
        due = std::move(m_ahead.front());
        m_ahead.pop_front();
        // Refilled inside the loop, so a long frame can pass over more pictures than the queue
        // holds. If time jumps from 0.04 to 0.17 at 25 a second, those at 0.08 and 0.12 are
        // dropped and 0.16 is shown.
        fillAhead();
    }
    if (!due) {
        return;
    }
    m_pictureEnd = due->time + m_decoder->frameDuration();
    // Video pictures are opaque: straight colour is premultiplied already.
    if (m_picture) {
        m_picture->replace(due->width, due->height, std::move(due->rgba), true);
    } else {
        m_picture =
            std::make_shared<Texture>(due->width, due->height, std::move(due->rgba), std::string(), true);
    }
}

void VideoWidget::close() {
    // The decoder goes before the sound, because its sink points at the sound.
    m_decoder.reset();
    m_sound.reset();
    m_ahead.clear();
    m_picture.reset();
    m_playing = false;
    m_paused = false;
    m_played = 0;
    m_pictureEnd = 0;
}

void VideoWidget::finish() {
    // Closed before the report, so a listener may call play again without its new clip being torn
    // down here.
    close();
    report("VideoPlayer", widget_event::kVideoCompleted);
}

Rect2 VideoWidget::pictureArea() const {
    const Size2 box = contentSize();
    if (!m_picture || m_picture->width() <= 0 || m_picture->height() <= 0) {
        return {0, 0, box.width, box.height};
    }
    const auto w = static_cast<float>(m_picture->width());
    const auto h = static_cast<float>(m_picture->height());
    float width = box.width, height = box.height;
    if (!m_fullScreen) {
        // Never enlarges: 800x400 in a 400x300 box shrinks by 0.5 to 400x200 with 50 above and
        // below, while a smaller picture keeps its size, centred.
        const float shrink = std::min({1.0f, box.width / w, box.height / h});
        width = w * shrink;
        height = h * shrink;
    } else if (m_keepAspect) {
        const float scale = std::min(box.width / w, box.height / h);
        width = w * scale;
        height = h * scale;
    }
    return {(box.width - width) / 2, (box.height - height) / 2, width, height};
}

void VideoWidget::draw(DrawList& out, const Affine& world, Color4B shown) {
    const Size2 size = contentSize();
    const QuadUV whole{{0, 1, 0, 1}, {1, 1, 0, 0}};
    // Black behind the picture fills the bars around it, and the whole box while there is none. It
    // takes the widget's alpha, so both fade together.
    out.addQuad(nullptr, BlendFunc{}, 0, world, {0, 0, size.width, size.height}, whole,
                Color4B{0, 0, 0, shown.a});
    if (m_picture) {
        out.addQuad(m_picture.get(), BlendFunc{}, 0, world, pictureArea(), whole, shown);
    }
}

}  // namespace cm::host

#pragma once
// The host's UI widgets: plain widgets, texts, an edit box, a check box, an
// image view, layout panels, a page view and a full-screen video player. Each
// kind reports its events (a kind's event numbers, below) to the one router
// function entered for its kind, once reporting was asked for; an event of a
// kind without a router is dropped.
//
// The video player decodes its file a few pictures ahead on the frame's own
// thread (host/VideoDecoder.h) and shows each picture as a texture at the
// file's rate; its sound goes to the host's mixer.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostApp.h"
#include "host/Node.h"
#include "host/VideoDecoder.h"

namespace cm::host {

class Label;
class Sprite;
class Texture;

// Event numbers. Check box: selected 0, unselected 1. Page view: page turned 0. Edit box: editing
// began 0, ended 1, text changed 2, return pressed 3. Video player: playing 0, paused 1, stopped 2,
// completed 3. Scroll and list views: see ScrollContainer.h.
namespace widget_event {
inline constexpr int kCheckBoxSelected = 0;
inline constexpr int kCheckBoxUnselected = 1;
inline constexpr int kPageTurning = 0;
inline constexpr int kEditBoxBegan = 0;
inline constexpr int kEditBoxEnded = 1;
inline constexpr int kEditBoxChanged = 2;
inline constexpr int kEditBoxReturn = 3;
inline constexpr int kVideoPlaying = 0;
inline constexpr int kVideoPaused = 1;
inline constexpr int kVideoStopped = 2;
inline constexpr int kVideoCompleted = 3;
}  // namespace widget_event

using WidgetRouter = std::function<void(Handle widget, int eventType)>;
// Enters the router of a widget kind ("EditBox", "CheckBox", "PageView", "ListView", "ScrollView",
// "VideoPlayer"); an empty function removes it.
void setWidgetRouter(std::string_view kind, WidgetRouter router);
void clearWidgetRouters();

class Widget : public Node {
public:
    static constexpr std::string_view kTypeName = "UIWidget";
    explicit Widget(SceneGraph& graph) : Node(graph) {}
    // Reporting starts with this request; the kind names the router.
    void addEventListener() { m_reporting = true; }
    bool isReporting() const { return m_reporting; }
    void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    // Called once a frame, while the clock runs and the widget is running and unpaused.
    virtual void tick(float /*delta*/) {}

protected:
    // Sends the event to the kind's router when reporting is on.
    void report(std::string_view kind, int eventType);
    // Starts the per-frame tick (an action on this widget); nothing when it runs already.
    void startClock();
    // Whether a touch at this scene point starts on the widget: touches on, shown, inside its size.
    bool touchStartsOn(Vec2 world) const;
    // A finger's move between two scene points, in this widget's units.
    Vec2 dragDelta(Vec2 from, Vec2 to) const;
    // The content shows only inside the widget's rectangle (a stencil of it around the drawing).
    void beginClip(DrawList& out, const Affine& world) const;
    void endClip(DrawList& out) const;

private:
    bool m_reporting = false;
    bool m_touchEnabled = false;
    Handle m_clock;
};

// A widget that a drag moves (the scroll and list views, the page view): the one touch in scene
// coordinates.
class DragTarget {
public:
    virtual ~DragTarget() = default;
    // A start on the widget claims the touch.
    virtual bool touchBegan(Vec2 world) = 0;
    virtual void touchMoved(Vec2 world) = 0;
    virtual void touchEnded() = 0;
};

// A text shown by a label child; the flips mirror it.
class TextWidget : public Widget {
public:
    static constexpr std::string_view kTypeName = "UIText";
    explicit TextWidget(SceneGraph& graph);
    void setString(std::string text);
    const std::string& string() const;
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }

protected:
    Label& label() const { return *m_label; }
    // The widget takes its text's size.
    virtual void fit();

private:
    Label* m_label;
    bool m_flipX = false;
    bool m_flipY = false;
};

class TextFieldWidget : public TextWidget {
public:
    static constexpr std::string_view kTypeName = "UITextField";
    using TextWidget::TextWidget;
};

class TextBMFontWidget : public TextWidget {
public:
    static constexpr std::string_view kTypeName = "UITextBMFont";
    using TextWidget::TextWidget;
};

// A box of fixed size showing its text. While it is edited (from beginEditing, a tap on the box) it is
// the host's text receiver: typed text is added at the end, BACKSPACE takes the last letter away,
// RETURN ends the editing; the keys that type (one letter or digit) do not reach the application.
// Its events are always reported: the edit box makes no request for them.
class EditBoxWidget : public TextWidget, public TextReceiver {
public:
    static constexpr std::string_view kTypeName = "UIEditBox";
    EditBoxWidget(SceneGraph& graph, Size2 size, const std::string& backgroundFile);
    ~EditBoxWidget() override;
    void setFont(const std::string& fontName, int fontSize);
    // Reports began; nothing when it is edited already. Another box being edited ends first.
    void beginEditing();
    // Reports ended; nothing when it is not edited.
    void endEditing();
    bool isEditing() const;

    void onTextInput(const std::string& text) override;
    bool onTextKey(const std::string& keyName, bool isDown) override;

protected:
    // The box keeps its size whatever its text.
    void fit() override {}
};

// A picture from an image file (type 0) or an atlas frame (type 1), drawn by a sprite child that
// fills the widget.
class ImageWidget : public Widget {
public:
    static constexpr std::string_view kTypeName = "UIImageView";
    explicit ImageWidget(SceneGraph& graph) : Widget(graph) {}
    void loadTexture(const std::string& fileName, int textureType);
    const std::string& textureFile() const { return m_file; }
    int textureType() const { return m_type; }
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);

protected:
    // The picture's sprite sits below the widget's other children.
    void showPicture(const std::string& fileName, int textureType, bool resize);
    void clearPicture();

private:
    void applyFlips();
    Sprite* m_picture = nullptr;
    std::string m_file;
    int m_type = 0;
    bool m_flipX = false;
    bool m_flipY = false;
};

// A panel with an optional background picture stretched over it.
class LayoutWidget : public ImageWidget {
public:
    static constexpr std::string_view kTypeName = "UILayout";
    using ImageWidget::ImageWidget;
    void setBackGroundImage(const std::string& fileName, int textureType) {
        showPicture(fileName, textureType, false);
    }
    void removeBackGroundImage() { clearPicture(); }
};

class CheckBoxWidget : public ImageWidget {
public:
    static constexpr std::string_view kTypeName = "UICheckBox";
    // Images: background, background selected, cross, background disabled, cross disabled.
    CheckBoxWidget(SceneGraph& graph, std::vector<std::string> images);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // A tap flips the state and reports it.
    void toggle();

private:
    std::vector<std::string> m_images;
    bool m_selected = false;
};

// Pages side by side, one page wide each; the current page is in view, and only inside the view's
// rectangle. A sideways drag moves the pages with the finger (at half the distance past the first
// and the last page). Let go, they snap to a page in kSnapSeconds: the next or the previous one when
// the drag went further than kTurnThreshold of the page width that way, else back to the current
// one. A change of the current page by touch or by scrollToPage is reported (page turned) when it
// is decided, before the snap ends.
class PageViewWidget : public LayoutWidget, public DragTarget {
public:
    static constexpr std::string_view kTypeName = "UIPageView";
    static constexpr float kTurnThreshold = 0.25f;
    static constexpr float kSnapSeconds = 0.3f;
    explicit PageViewWidget(SceneGraph& graph);
    void addPage(Node& page);
    Node* page(int index) const;
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    std::vector<Node*> pages() const;
    void removeAllPages();
    int currentPageIndex() const { return m_current; }
    // At once, with no report; an index outside the pages is held to them.
    void setCurrentPageIndex(int index);
    // Snaps to the page (held to the pages); reports when the current page changes.
    void scrollToPage(int index);
    // The pages' offset: 0 shows the first page, minus the page width the second.
    float pagesOffset() const { return m_inner->position().x; }
    bool isSnapping() const { return m_snap.active; }

    bool touchBegan(Vec2 world) override;
    void touchMoved(Vec2 world) override;
    void touchEnded() override;
    void tick(float delta) override;
    void beginContent(DrawList& out, const Affine& world, Color4B shown) override;
    void endContent(DrawList& out) override;

private:
    struct Snap {
        bool active = false;
        float from = 0, to = 0, elapsed = 0;
    };
    void placePages();
    void snapTo(int index);
    Node* m_inner;
    std::vector<Handle> m_pages;
    int m_current = 0;
    bool m_dragging = false;
    Vec2 m_lastTouch;
    Snap m_snap;
};

// Plays a video file full screen: the picture fills the widget's box (its aspect kept when asked),
// or, full screen off, shows at its own size centred in the box and shrunk to fit. A file that cannot
// be played, or is damaged, is logged, and its end is reported at the next frame (after the last good
// picture). The end, played through, is reported once; stop() reports "stopped" instead.
class VideoWidget : public Widget {
public:
    static constexpr std::string_view kTypeName = "UIVideoPlayer";
    // Pictures decoded ahead of the one on screen.
    static constexpr size_t kFramesAhead = 3;
    VideoWidget(SceneGraph& graph, std::string fileName);
    ~VideoWidget() override;
    const std::string& fileName() const { return m_file; }
    bool setKeepAspectRatioEnabled(bool enabled);
    bool setFullScreenEnabled(bool enabled);
    bool isFullScreenEnabled() const { return m_fullScreen; }
    bool isKeepAspectRatioEnabled() const { return m_keepAspect; }
    // Opens the file through the search paths and plays it from the start; a paused video goes on.
    // False when the file cannot be played.
    bool play();
    // Closes the file; the picture goes.
    bool stop();
    bool pause();
    bool resume();
    bool isPlaying() const { return m_playing; }
    // Running time of the video so far.
    float playedSeconds() const { return static_cast<float>(m_played); }
    // The picture on screen; null before the first and after the end.
    const Texture* picture() const { return m_picture.get(); }
    // The sound going to the mixer; null when the file has none or no mixer plays it.
    const VideoSound* sound() const { return m_sound.get(); }
    // Where the picture is drawn, in the widget's space.
    Rect2 pictureArea() const;
    // Advances a playing video.
    void tick(float delta) override;
    // A black screen over the box, the picture on it.
    void draw(DrawList& out, const Affine& world, Color4B shown) override;

private:
    void fillAhead();
    void showDue();
    void close();
    void finish();
    std::string m_file;
    // Before the decoder, which feeds it: it goes after the decoder.
    std::unique_ptr<VideoSound> m_sound;
    std::unique_ptr<VideoDecoder> m_decoder;
    std::deque<VideoFrame> m_ahead;
    std::shared_ptr<Texture> m_picture;
    // When the picture on screen ends.
    double m_pictureEnd = 0;
    double m_played = 0;
    bool m_playing = false;
    bool m_paused = false;
    // The file failed: the end goes out at the next frame.
    bool m_endPending = false;
    bool m_fullScreen = false;
    bool m_keepAspect = false;
};

}  // namespace cm::host

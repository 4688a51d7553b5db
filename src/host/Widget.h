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

#include "host/Node.h"
#include "host/VideoDecoder.h"

namespace cm::host {

class Label;
class Sprite;
class Texture;

// Event numbers. Check box: selected 0, unselected 1. Page view: page turned 0. Video player:
// playing 0, paused 1, stopped 2, completed 3. Scroll and list views: see ScrollContainer.h.
namespace widget_event {
inline constexpr int kCheckBoxSelected = 0;
inline constexpr int kCheckBoxUnselected = 1;
inline constexpr int kPageTurning = 0;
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

private:
    bool m_reporting = false;
    bool m_touchEnabled = false;
    Handle m_clock;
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

private:
    void fit();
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

// The desktop host edits no text in place: the edit box holds and shows the text it is given.
class EditBoxWidget : public TextWidget {
public:
    static constexpr std::string_view kTypeName = "UIEditBox";
    EditBoxWidget(SceneGraph& graph, Size2 size, const std::string& backgroundFile);
    void setFont(const std::string& fontName, int fontSize);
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

// Pages side by side, one page wide each; the current page is in view.
class PageViewWidget : public LayoutWidget {
public:
    static constexpr std::string_view kTypeName = "UIPageView";
    explicit PageViewWidget(SceneGraph& graph);
    void addPage(Node& page);
    Node* page(int index) const;
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    std::vector<Node*> pages() const;
    void removeAllPages();
    int currentPageIndex() const { return m_current; }
    // At once; an index outside the pages is held to them.
    void setCurrentPageIndex(int index);
    // The desktop host turns the page at once and reports the turn.
    void scrollToPage(int index);

private:
    void placePages();
    Node* m_inner;
    std::vector<Handle> m_pages;
    int m_current = 0;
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

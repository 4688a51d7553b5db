#pragma once
// The `gl` backend: an SDL2 window with an OpenGL 3.3 core context that draws
// the scene graph's running scene. Under SDL_VIDEODRIVER=offscreen it runs
// headless and still draws (Mesa's software GL), so screenshots work in CI.
//
// Input: the left mouse button is the one touch, the wheel scrolls, losing
// focus or being minimised cancels a touch in progress; minimise and restore
// are background and foreground; closing the window asks to quit.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Backend.h"
#include "host/DrawList.h"
#include "host/StatsOverlay.h"
#include "host/View.h"

struct SDL_Window;

namespace cm::host {

class SceneGraph;
class GlRenderer;

// The game's name of an SDL key code: "1".."9", "A".."Z", "F5", "ESC"; empty for other keys.
std::string keyNameOf(int sdlKeycode);

class GlBackend : public Backend {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "carmerge";
    };

    // Throws std::runtime_error when no window or GL 3.3 context can be had.
    explicit GlBackend(SceneGraph& graph, Options options);
    explicit GlBackend(SceneGraph& graph) : GlBackend(graph, Options{}) {}
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    std::string_view name() const override { return "gl"; }
    void pumpEvents(BackendListener& listener) override;
    void setTextInputActive(bool active) override;
    void render() override;
    bool saveScreenshot(const std::string& path) override;
    int frameWidth() const override;
    int frameHeight() const override;
    bool ctrlHeld() const override;
    void setStatsShown(bool shown) override {
        m_redraw = m_redraw || shown != m_statsShown;
        m_statsShown = shown;
    }

    // The design resolution and its policy; the window's size feeds it.
    View& view() { return m_view; }
    // Resizes the window (in window points); the view follows the new drawable size.
    void setWindowSize(int width, int height);
    void setClearColor(Color4B color) { m_clear = color; }
    const DrawList& drawList() const { return m_list; }
    int lastDrawCalls() const;
    // The frame statistics, drawn over the window after each frame while shown.
    StatsOverlay& stats() { return m_stats; }
    bool headless() const { return m_headless; }
    // A still screen: a frame that would draw what the window shows already is not drawn again, so an
    // idle window costs next to nothing. On for a window, off headless (every frame drawn, as tests and
    // --frames runs expect).
    void setSkipUnchangedFrames(bool skip) { m_skipUnchanged = skip; }
    // Frames drawn and presented since the backend was made.
    int framesDrawn() const { return m_framesDrawn; }

private:
    Vec2 toDesign(int windowX, int windowY) const;
    void syncFrameSize();
    void cancelTouch(BackendListener& listener);
    // Whether the frame just built, with the overlay as it stands, is the one the window shows.
    bool showsSameFrame();
    void keepShownFrame();

    SceneGraph& m_graph;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::unique_ptr<GlRenderer> m_renderer;
    View m_view;
    DrawList m_list;
    Color4B m_clear{0, 0, 0, 255};
    bool m_headless = false;
    bool m_touching = false;
    Vec2 m_lastTouch;
    bool m_background = false;
    bool m_quitSent = false;
    StatsOverlay m_stats;
    bool m_statsShown = false;
    bool m_skipUnchanged = false;
    bool m_redraw = true;  // the window needs its frame again (shown, exposed, resized, overlay gone)
    int m_framesDrawn = 0;
    // A list as the window shows it: its quads and batches with their textures' content stamps.
    struct ShownList {
        std::vector<Vertex> vertices;
        std::vector<DrawBatch> batches;
        std::vector<uint64_t> stamps;
        // Standard programs only: a shader program may change with time alone.
        bool matches(const DrawList& list) const;
        void keep(const DrawList& list);
    };
    // What the window shows: the scene's list, the overlay's (empty when hidden) and the frame.
    struct ShownFrame {
        ShownList scene;
        ShownList overlay;
        Color4B clear;
        int width = 0, height = 0;
        Rect2 viewport;
        Size2 designSize;
    } m_shown;
    using Clock = std::chrono::steady_clock;
    // The last frame's start (its events) and the last render's start.
    Clock::time_point m_frameStart = Clock::now();
    Clock::time_point m_lastRender = m_frameStart;
};

}  // namespace cm::host

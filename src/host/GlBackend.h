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
    void setStatsShown(bool shown) override { m_statsShown = shown; }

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

private:
    Vec2 toDesign(int windowX, int windowY) const;
    void syncFrameSize();
    void cancelTouch(BackendListener& listener);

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
    using Clock = std::chrono::steady_clock;
    // The last frame's start (its events) and the last render's start.
    Clock::time_point m_frameStart = Clock::now();
    Clock::time_point m_lastRender = m_frameStart;
};

}  // namespace cm::host

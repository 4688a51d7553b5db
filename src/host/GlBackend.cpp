/*
 * Turns SDL events into listener calls in design coordinates and shows the scene graph through a
 * GlRenderer. pumpEvents marks the frame's start and delivers input; render then builds the
 * scene's draw list, compares it with the copy kept from the last presented frame, and skips
 * drawing and swapping if nothing differs, skipping is on and m_redraw is not set. The view holds
 * the drawable's size in pixels and serves both touches and drawing. The renderer's GL objects
 * belong to the context made here, so it is created after the context and destroyed before it.
 */
#include "host/GlBackend.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/Log.h"
#include "host/GlRenderer.h"
#include "host/SceneGraph.h"
#include "host/Texture.h"

namespace cm::host {

// Goes by key code, not by the key's place on the keyboard, and gives letters in upper case:
// SDLK_c is 'A' + 2, so "C". The two enter keys share one name, and 0 has none, as the digits
// start at 1.
std::string keyNameOf(int sdlKeycode) {
    if (sdlKeycode >= SDLK_1 && sdlKeycode <= SDLK_9) {
        return std::string(1, static_cast<char>('1' + (sdlKeycode - SDLK_1)));
    }
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) {
        return std::string(1, static_cast<char>('A' + (sdlKeycode - SDLK_a)));
    }
    if (sdlKeycode == SDLK_F5) {
        return "F5";
    }
    if (sdlKeycode == SDLK_ESCAPE) {
        return "ESC";
    }
    if (sdlKeycode == SDLK_BACKSPACE) {
        return "BACKSPACE";
    }
    if (sdlKeycode == SDLK_RETURN || sdlKeycode == SDLK_KP_ENTER) {
        return "RETURN";
    }
    return {};
}

// Each step that fails undoes the ones before it by hand, because the destructor does not run for
// an object whose constructor throws.
GlBackend::GlBackend(SceneGraph& graph, Options options) : m_graph(graph), m_stats(graph) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(fmt::format("cannot start SDL video: {}", SDL_GetError()));
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    m_headless = driver && std::strcmp(driver, "offscreen") == 0;
    // Context attributes take effect when the window and context are created, so they are set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        // Copied first, since the clean-up calls below may replace SDL's error text.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(fmt::format("cannot open the window: {}", why));
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(fmt::format("cannot make an OpenGL 3.3 core context: {}", why));
    }
    SDL_GL_SetSwapInterval(m_headless ? 0 : 1);
    m_skipUnchanged = !m_headless;
    // The renderer compiles its shaders while it is constructed and can throw; its GL calls need
    // the context created above, which SDL has made current.
    try {
        m_renderer = std::make_unique<GlRenderer>();
    } catch (...) {
        SDL_GL_DeleteContext(m_context);
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw;
    }
    m_view.setDesignResolution(graph.designWidth(), graph.designHeight(), ResolutionPolicy::ShowAll);
    syncFrameSize();
    // SDL reports typed text from the start on the desktop; only an edit box being edited wants it.
    SDL_StopTextInput();
}

void GlBackend::setTextInputActive(bool active) {
    if (active) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

// The renderer deletes its GL objects when reset, so the context is made current first and
// destroyed only afterwards, followed by the window and SDL's video.
GlBackend::~GlBackend() {
    SDL_GL_MakeCurrent(m_window, m_context);
    m_renderer.reset();
    SDL_GL_DeleteContext(m_context);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlBackend::syncFrameSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    m_view.setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

void GlBackend::setWindowSize(int width, int height) {
    SDL_SetWindowSize(m_window, std::max(1, width), std::max(1, height));
    syncFrameSize();
}

int GlBackend::frameWidth() const {
    return static_cast<int>(m_view.frameSize().width);
}

int GlBackend::frameHeight() const {
    return static_cast<int>(m_view.frameSize().height);
}

bool GlBackend::ctrlHeld() const {
    return (SDL_GetModState() & KMOD_CTRL) != 0;
}

int GlBackend::lastDrawCalls() const {
    return m_renderer->lastDrawCalls();
}

// Scales by the ratio of the two sizes before the view maps the point: in a window 540 points wide
// with a 1080 pixel frame, x = 100 becomes 200.
Vec2 GlBackend::toDesign(int windowX, int windowY) const {
    // Window coordinates are points; the frame is in drawable pixels (they differ on high-density screens).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    const Size2 frame = m_view.frameSize();
    const float kx = frame.width / static_cast<float>(std::max(1, ww));
    const float ky = frame.height / static_cast<float>(std::max(1, wh));
    return m_view.frameToDesign({static_cast<float>(windowX) * kx, static_cast<float>(windowY) * ky});
}

// Ends the touch at its last known point, as the events that lead here carry none. With m_touching
// cleared, the later release of the button is not reported as an end.
void GlBackend::cancelTouch(BackendListener& listener) {
    if (m_touching) {
        m_touching = false;
        listener.onTouch(TouchPhase::Cancelled, m_lastTouch.x, m_lastTouch.y);
    }
}

void GlBackend::pumpEvents(BackendListener& listener) {
    m_frameStart = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Closing the last window makes SDL send both a close and a quit event; the flag,
                // never reset, lets only the first through.
                if (!m_quitSent) {
                    m_quitSent = true;
                    listener.onQuitRequested();
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        if (!m_quitSent) {
                            m_quitSent = true;
                            listener.onQuitRequested();
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        cancelTouch(listener);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        cancelTouch(listener);
                        // Background and foreground are reported in pairs: a restore or maximise
                        // without an earlier minimise only asks for a redraw.
                        if (!m_background) {
                            m_background = true;
                            listener.onBackground();
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        m_redraw = true;
                        if (m_background) {
                            m_background = false;
                            listener.onForeground();
                        }
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        syncFrameSize();
                        m_redraw = true;
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                        m_redraw = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // A touch starts only when none is in progress, and moves and releases count only
                // during one, so the listener gets Began, then Moved, then one Ended or Cancelled.
                if (e.button.button == SDL_BUTTON_LEFT && !m_touching) {
                    m_touching = true;
                    m_lastTouch = toDesign(e.button.x, e.button.y);
                    listener.onTouch(TouchPhase::Began, m_lastTouch.x, m_lastTouch.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (m_touching) {
                    m_lastTouch = toDesign(e.motion.x, e.motion.y);
                    listener.onTouch(TouchPhase::Moved, m_lastTouch.x, m_lastTouch.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && m_touching) {
                    m_touching = false;
                    m_lastTouch = toDesign(e.button.x, e.button.y);
                    listener.onTouch(TouchPhase::Ended, m_lastTouch.x, m_lastTouch.y);
                }
                break;
            case SDL_MOUSEWHEEL: {
                // SDL marks a reversed wheel as flipped and reports it negated; multiplying by -1
                // turns the values back.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                listener.onScroll(e.wheel.preciseX * flip, e.wheel.preciseY * flip);
                break;
            }
            case SDL_TEXTINPUT:
                listener.onTextInput(e.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const std::string key = keyNameOf(e.key.keysym.sym);
                if (key.empty()) {
                    break;
                }
                // SDL repeats key-down events while a key is held, and the repeats are passed on
                // like the first press.
                if (e.type == SDL_KEYDOWN) {
                    listener.onKeyDown(key);
                } else {
                    listener.onKeyUp(key);
                }
                break;
            }
            default:
                break;
        }
    }
}

// Compares a given list with the kept copy; despite their names, shownVertices and shownBatches
// are the given list's. Sizes are compared first, which keeps the byte comparison and the index
// into stamps in range.
bool GlBackend::ShownList::matches(const DrawList& list) const {
    const auto& shownVertices = list.vertices();
    const auto& shownBatches = list.batches();
    if (shownVertices.size() != vertices.size() || shownBatches.size() != batches.size() ||
        (!vertices.empty() &&
         std::memcmp(shownVertices.data(), vertices.data(), vertices.size() * sizeof(Vertex)) != 0)) {
        return false;
    }
    for (size_t i = 0; i < batches.size(); ++i) {
        const DrawBatch &a = shownBatches[i], &b = batches[i];
        // A texture can change its picture under the same pointer, so its content stamp must match
        // as well.
        if (a.program != 0 || a.texture != b.texture || !(a.blend == b.blend) || a.firstQuad != b.firstQuad ||
            a.quadCount != b.quadCount || a.kind != b.kind || a.alphaThreshold != b.alphaThreshold ||
            a.inverted != b.inverted || (a.texture && a.texture->contentStamp() != stamps[i])) {
            return false;
        }
    }
    return true;
}

// Copies the list, since the source is rebuilt for later frames. stamps gets one entry per batch,
// 0 where there is no texture, so that the two share an index.
void GlBackend::ShownList::keep(const DrawList& list) {
    vertices = list.vertices();
    batches = list.batches();
    stamps.clear();
    for (const DrawBatch& b : batches) {
        stamps.push_back(b.texture ? b.texture->contentStamp() : 0);
    }
}

// A hidden overlay counts as an empty list, the same way keepShownFrame stores it.
bool GlBackend::showsSameFrame() {
    static const DrawList kNone;
    return m_clear == m_shown.clear && frameWidth() == m_shown.width && frameHeight() == m_shown.height &&
           m_view.viewport() == m_shown.viewport && m_view.designSize() == m_shown.designSize &&
           m_shown.scene.matches(m_list) &&
           m_shown.overlay.matches(m_statsShown ? m_stats.drawList() : kNone);
}

// Belongs after the swap: recording a frame that was not presented would make the next equal one
// be skipped.
void GlBackend::keepShownFrame() {
    static const DrawList kNone;
    m_shown.scene.keep(m_list);
    m_shown.overlay.keep(m_statsShown ? m_stats.drawList() : kNone);
    m_shown.clear = m_clear;
    m_shown.width = frameWidth();
    m_shown.height = frameHeight();
    m_shown.viewport = m_view.viewport();
    m_shown.designSize = m_view.designSize();
}

void GlBackend::render() {
    m_list.build(m_graph.runningScene());
    // The overlay's text changes at most twice a second, so a still screen with it shown is still too.
    const bool still = m_skipUnchanged && !m_redraw && showsSameFrame();
    if (!still) {
        SDL_GL_MakeCurrent(m_window, m_context);
        m_renderer->render(m_list, frameWidth(), frameHeight(), m_view.viewport(), m_view.designSize(),
                           m_clear);
    }
    const Clock::time_point now = Clock::now();
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    // A render without events of its own (tests, benchmarks) counts from the previous render.
    const Clock::time_point start = std::max(m_frameStart, m_lastRender);
    // The time since the last render and the part since this frame's start go in separately. A
    // skipped frame is recorded too, with the draw calls of the last drawn one.
    m_stats.record(seconds(now - m_lastRender), seconds(now - start), m_renderer->lastDrawCalls());
    m_lastRender = now;
    if (still) {
        return;
    }
    // Drawn after the scene has been copied to the window, so it is not in the renderer's own
    // frame.
    if (m_statsShown) {
        m_renderer->drawOverlay(m_stats.drawList());
    }
    SDL_GL_SwapWindow(m_window);
    keepShownFrame();
    m_redraw = false;
    ++m_framesDrawn;
}

// Reads the renderer's own frame buffer, which outlasts the swap, so the picture lacks the
// statistics overlay and on a still screen is the last drawn frame.
bool GlBackend::saveScreenshot(const std::string& path) {
    SDL_GL_MakeCurrent(m_window, m_context);
    return m_renderer->saveLastFrame(path);
}

}  // namespace cm::host

#pragma once
// The seam between the host's frame loop and what shows the game: the `null`
// backend (no window, no drawing; tests step it frame by frame) and the `gl`
// backend (an SDL2 window with OpenGL 3.3, also headless under SDL's offscreen
// video driver). Coordinates handed to the listener are design coordinates
// (540 x 960, y up).

#include <string>
#include <string_view>

namespace cm::host {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// What a backend reports between frames, in the order it happened.
class BackendListener {
public:
    virtual ~BackendListener() = default;
    // The window was closed: the application exits and is destroyed.
    virtual void onQuitRequested() = 0;
    // Minimised and restored.
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
    // Key names as the game names them: "1".."9", "A".."Z", "F5", "ESC", "BACKSPACE", "RETURN". Repeats
    // send onKeyDown again.
    virtual void onKeyDown(const std::string& keyName) = 0;
    virtual void onKeyUp(const std::string& keyName) = 0;
    // The mouse's left button is the one touch; a touch the window loses is Cancelled.
    virtual void onTouch(TouchPhase phase, float designX, float designY) = 0;
    virtual void onScroll(float dx, float dy) = 0;
    // Typed text (UTF-8), only while text input is on.
    virtual void onTextInput(const std::string& text) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // "null" or "gl".
    virtual std::string_view name() const = 0;
    // Hands every pending window and input event to the listener.
    virtual void pumpEvents(BackendListener& listener) = 0;
    // Draws the current frame and presents it.
    virtual void render() = 0;
    // Writes the last drawn frame as a PNG; false (with a logged reason) when it cannot.
    virtual bool saveScreenshot(const std::string& path) = 0;
    // Size of the drawable area in pixels.
    virtual int frameWidth() const = 0;
    virtual int frameHeight() const = 0;
    virtual bool ctrlHeld() const = 0;
    // Typed text is reported only while this is on (an edit box is being edited).
    virtual void setTextInputActive(bool /*active*/) {}
    virtual void clearConsole() {}
    // Whether the frame statistics are shown over the next frames (never in screenshots).
    virtual void setStatsShown(bool /*shown*/) {}
};

}  // namespace cm::host

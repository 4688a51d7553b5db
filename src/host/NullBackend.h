#pragma once
// The backend that shows nothing: no window, no drawing. Tests queue window and
// input events on it and step the frame loop; each pumpEvents hands over what
// was queued since the last one, in order.

#include <deque>
#include <functional>
#include <string>

#include "host/Backend.h"

namespace cm::host {

class NullBackend : public Backend {
public:
    std::string_view name() const override { return "null"; }
    void pumpEvents(BackendListener& listener) override;
    void render() override { ++m_frames; }
    // Nothing is drawn, so there is nothing to write: logs why and answers false.
    bool saveScreenshot(const std::string& path) override;
    int frameWidth() const override { return 540; }
    int frameHeight() const override { return 960; }
    bool ctrlHeld() const override { return m_ctrl; }
    void clearConsole() override { ++m_consoleClears; }
    void setStatsShown(bool shown) override { m_statsShown = shown; }

    // Events for the next pumpEvents.
    void queueQuit();
    void queueBackground();
    void queueForeground();
    void queueKeyDown(const std::string& keyName);
    void queueKeyUp(const std::string& keyName);
    // Down then up, in one pump.
    void queueKeyTap(const std::string& keyName);
    void queueTouch(TouchPhase phase, float designX, float designY);
    void queueScroll(float dx, float dy);
    // Typed text; delivered whether or not text input is on (the host drops it when nothing edits).
    void queueText(const std::string& text);
    void setTextInputActive(bool active) override { m_textInput = active; }
    bool textInputActive() const { return m_textInput; }
    void setCtrlHeld(bool held) { m_ctrl = held; }

    int renderedFrames() const { return m_frames; }
    int consoleClears() const { return m_consoleClears; }
    bool statsShown() const { return m_statsShown; }

private:
    std::deque<std::function<void(BackendListener&)>> m_events;
    bool m_textInput = false;
    int m_frames = 0;
    int m_consoleClears = 0;
    bool m_ctrl = false;
    bool m_statsShown = false;
};

}  // namespace cm::host

#pragma once
// The host's application shell: the frame loop over a backend, the lifecycle
// and key notices handed to the application object, the configuration text,
// the version numbers, reload and exit requests, the native application handle
// and the folders. Every call into the system from here is protected: a thrown
// error goes to logError and the loop goes on. Destruction of host objects
// asked for during a frame happens at the frame's end.

#include <functional>
#include <string>

#include "host/Backend.h"
#include "host/Handle.h"

namespace cm::host {

// The application object's entries, as the host calls them.
class AppEntries {
public:
    virtual ~AppEntries() = default;
    virtual void update(float delta) = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
    virtual void onKeyDown(const std::string& keyName) = 0;
    virtual void onKeyUp(const std::string& keyName) = 0;
    virtual void onDestroy() = 0;
    // Before a reload replaces the running system.
    virtual void onReload() = 0;
};

// The one receiver of typed text (an edit box being edited). While one is set the backend's text input
// is on, typed text goes to it, and it is offered each key first.
class TextReceiver {
public:
    virtual ~TextReceiver() = default;
    virtual void onTextInput(const std::string& text) = 0;
    // True when the receiver took the key: the application does not hear it.
    virtual bool onTextKey(const std::string& keyName, bool isDown) = 0;
};

struct Version {
    int main = 0;
    int sub = 0;
};

class HostApp : public BackendListener {
public:
    // What the host starts: `start` runs the start-up entry; `stop` tears the started system down
    // (before a reload starts it afresh, and when the loop ends).
    struct Program {
        std::function<void()> start;
        std::function<void()> stop;
    };

    struct RunOptions {
        int maxFrames = -1;  // below 0: until exit
        bool paced = true;   // real time and at most one frame per interval; else a fixed delta
    };

    static HostApp& instance();
    // Back to a fresh shell (for tests): no backend, no program, default settings.
    void reset();

    void setBackend(Backend* backend) { m_backend = backend; }
    Backend* backend() const { return m_backend; }

    void setProgram(Program program) { m_program = std::move(program); }
    // The application object makes itself the receiver of the host's calls.
    void setEntries(AppEntries* entries) { m_entries = entries; }
    AppEntries* entries() const { return m_entries; }
    // Steps the running scene once a frame, after the application.
    void setSceneStepper(std::function<void(float)> stepper) { m_sceneStepper = std::move(stepper); }
    void setTouchHandler(std::function<void(TouchPhase, float, float)> handler) {
        m_touchHandler = std::move(handler);
    }
    void setScrollHandler(std::function<void(float, float)> handler) { m_scrollHandler = std::move(handler); }
    // Null ends text input. A receiver that goes away clears itself (clearTextReceiver).
    void setTextReceiver(TextReceiver* receiver);
    // Only when it is the receiver.
    void clearTextReceiver(const TextReceiver* receiver);
    TextReceiver* textReceiver() const { return m_textReceiver; }

    // The native application: one host object, made on first ask, kept for the process.
    Handle nativeApplication();

    // The text the host hands over at start; read as data by the application.
    void setConfigText(std::string text) { m_configText = std::move(text); }
    const std::string& configText() const { return m_configText; }

    void setVersion(Version version) { m_version = version; }
    Version getVersion() const { return m_version; }

    // The writable folder (saves, screenshots) and the read-only asset folder.
    // Kept with a trailing "/".
    void setWritablePath(std::string path);
    const std::string& writablePath() const;
    void setAssetPath(std::string path) { m_assetPath = std::move(path); }
    const std::string& assetPath() const { return m_assetPath; }

    void setAnimationInterval(double seconds);
    double animationInterval() const { return m_interval; }
    void setDisplayStats(bool show) { m_displayStats = show; }
    bool displayStats() const { return m_displayStats; }

    // Reload: at the end of the frame the application gets onReload, the program is stopped and
    // started afresh. The type is kept for getReloadType ("" before any reload).
    void requestReload(const std::string& reloadType);
    bool reloadPending() const { return m_reloadPending; }
    const std::string& getReloadType() const { return m_reloadType; }
    // How often the program has been started in this process.
    int getEnterCount() const { return m_enterCount; }

    // The loop ends after the current frame; the application then gets onDestroy.
    void requestExit() { m_exitRequested = true; }
    bool exitRequested() const { return m_exitRequested; }

    // Desktop operations, through the backend.
    bool ctrlHeld() const;
    void clearConsole();
    bool captureScreen(const std::string& path);

    // Runs the program's start-up entry.
    void start();
    // One frame: events, the application's update, the scene, deferred destruction, drawing,
    // then a requested reload.
    void frame(float delta);
    // Frames until exit or maxFrames, then onDestroy and stop. Returns the frames run.
    int run(const RunOptions& options);
    // onDestroy of the application (once), then the program's stop.
    void shutdown();

    // BackendListener
    void onQuitRequested() override { requestExit(); }
    void onBackground() override;
    void onForeground() override;
    void onKeyDown(const std::string& keyName) override;
    void onKeyUp(const std::string& keyName) override;
    void onTouch(TouchPhase phase, float designX, float designY) override;
    void onScroll(float dx, float dy) override;
    void onTextInput(const std::string& text) override;

    // Runs one entry into the system: destruction waits for the frame's end, a thrown error is
    // handed to logError and the caller goes on. False when it threw.
    static bool protectedEntry(const std::function<void()>& entry);

private:
    HostApp();
    void doReload();
    void stopProgram();

    Backend* m_backend = nullptr;
    Program m_program;
    AppEntries* m_entries = nullptr;
    std::function<void(float)> m_sceneStepper;
    std::function<void(TouchPhase, float, float)> m_touchHandler;
    std::function<void(float, float)> m_scrollHandler;
    TextReceiver* m_textReceiver = nullptr;
    Handle m_nativeApp;
    std::string m_configText;
    Version m_version;
    std::string m_assetPath;
    double m_interval = 1.0 / 60;
    bool m_displayStats = false;
    bool m_reloadPending = false;
    std::string m_reloadType;
    int m_enterCount = 0;
    bool m_exitRequested = false;
    bool m_started = false;
};

}  // namespace cm::host

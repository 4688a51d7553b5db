/*
 * Drives the program frame by frame and passes the backend's notices on to whichever application
 * object, handlers and text receiver are set at that moment. Calls into them go through
 * protectedEntry, so an error in one step leaves the following steps to run. A reload and the
 * final shutdown share stopProgram, which runs the stop entry, forgets the callbacks and flushes
 * deferred destruction. Reload and exit requests only set flags, which are read between frames or
 * at a frame's end.
 */
#include "host/HostApp.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <thread>

#include "core/Log.h"
#include "host/FileSystem.h"
#include "host/ObjectTable.h"

// The build passes the project's version; these are the fall-back.
#ifndef CM_VERSION_MAIN
#define CM_VERSION_MAIN 1
#endif
#ifndef CM_VERSION_SUB
#define CM_VERSION_SUB 0
#endif

namespace cm::host {

namespace {

// The native application as the object table keeps it.
struct NativeApplication : HostObject {};

}  // namespace

HostApp::HostApp() {
    reset();
}

HostApp& HostApp::instance() {
    static HostApp app;
    return app;
}

// Leaves the native application handle and the writable path, which FileSystem holds, as they are.
void HostApp::reset() {
    m_backend = nullptr;
    m_program = {};
    m_entries = nullptr;
    m_sceneStepper = nullptr;
    m_touchHandler = nullptr;
    m_scrollHandler = nullptr;
    m_textReceiver = nullptr;
    m_configText.clear();
    m_version = Version{CM_VERSION_MAIN, CM_VERSION_SUB};
    m_assetPath = "assets";
    m_interval = 1.0 / 60;
    m_displayStats = false;
    m_reloadPending = false;
    m_reloadType.clear();
    m_enterCount = 0;
    m_exitRequested = false;
    m_started = false;
}

Handle HostApp::nativeApplication() {
    ObjectTable& table = ObjectTable::shared();
    // The handle is checked against the table, so an application object that is no longer there is
    // made anew instead of returning a stale handle.
    if (!table.contains(m_nativeApp)) {
        m_nativeApp = table.make<NativeApplication>("Application");
    }
    return m_nativeApp;
}

void HostApp::setWritablePath(std::string path) {
    FileSystem::instance().setWritablePath(std::move(path));
}

const std::string& HostApp::writablePath() const {
    return FileSystem::instance().writablePath();
}

void HostApp::setAnimationInterval(double seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(seconds > 0)) {
        throw std::invalid_argument("the frame interval must be above 0 s");
    }
    m_interval = seconds;
}

// Several requests within one frame lead to a single reload, and the last type given is the one
// kept.
void HostApp::requestReload(const std::string& reloadType) {
    m_reloadPending = true;
    m_reloadType = reloadType;
}

bool HostApp::ctrlHeld() const {
    return m_backend && m_backend->ctrlHeld();
}

void HostApp::clearConsole() {
    if (m_backend) {
        m_backend->clearConsole();
    }
}

bool HostApp::captureScreen(const std::string& path) {
    if (!m_backend) {
        logError("screenshot \"" + path + "\" not written: no backend");
        return false;
    }
    return m_backend->saveScreenshot(path);
}

bool HostApp::protectedEntry(const std::function<void()>& entry) {
    // The scope must outlive the call: while it stands, destruction asked for by the entry is put
    // off until a later flushDeferred.
    ObjectTable::CallbackScope scope(ObjectTable::shared());
    return protectedCall(entry);
}

void HostApp::start() {
    // Counted before the entry runs, so the program already reads 1 during its first start.
    // m_started is set even if the entry throws, so shutdown still tears down what was begun.
    ++m_enterCount;
    m_started = true;
    if (m_program.start) {
        protectedEntry(m_program.start);
    }
}

void HostApp::frame(float delta) {
    if (m_backend) {
        // Each notice is its own protected entry, so one failure does not drop the rest.
        m_backend->pumpEvents(*this);
    }
    if (m_entries) {
        protectedEntry([&] { m_entries->update(delta); });
    }
    if (m_sceneStepper) {
        protectedEntry([&] { m_sceneStepper(delta); });
    }
    // Destruction runs the engine's garbage notices, which reach the system.
    protectedEntry([] { ObjectTable::shared().flushDeferred(); });
    if (m_backend) {
        m_backend->setStatsShown(m_displayStats);
        protectedEntry([&] { m_backend->render(); });
    }
    // An exit request wins over a reload: the program is not started again just to be stopped.
    if (m_reloadPending && !m_exitRequested) {
        doReload();
    }
}

void HostApp::doReload() {
    // Cleared first, so a reload requested by onReload or by the new start survives and is done at
    // the end of the next frame.
    m_reloadPending = false;
    if (m_entries) {
        protectedEntry([&] { m_entries->onReload(); });
    }
    // onReload has to come before this, as stopProgram drops m_entries.
    stopProgram();
    start();
}

void HostApp::stopProgram() {
    if (m_program.stop) {
        protectedEntry(m_program.stop);
    }
    // Dropped after the stop entry, which may still need them, and before the flush, so the host
    // keeps no pointer to an application object destroyed there.
    m_entries = nullptr;
    m_sceneStepper = nullptr;
    m_touchHandler = nullptr;
    m_scrollHandler = nullptr;
    // Destruction runs the engine's garbage notices, which reach the system.
    protectedEntry([] { ObjectTable::shared().flushDeferred(); });
}

int HostApp::run(const RunOptions& options) {
    using clock = std::chrono::steady_clock;
    if (!m_started) {
        start();
    }
    int frames = 0;
    auto last = clock::now();
    // With maxFrames 0 the program is started and shut down without a frame.
    while (!m_exitRequested && (options.maxFrames < 0 || frames < options.maxFrames)) {
        float delta = static_cast<float>(m_interval);
        if (options.paced) {
            auto due = last + std::chrono::duration<double>(m_interval);
            std::this_thread::sleep_until(due);
            auto now = clock::now();
            // The delta is the time really passed. After a 50 ms frame at a 1/60 s interval the
            // sleep ends at once and delta is about 0.05; the next due time counts from now, so
            // lost frames are not caught up.
            delta = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        frame(delta);
        ++frames;
    }
    shutdown();
    return frames;
}

void HostApp::shutdown() {
    if (!m_started) {
        return;
    }
    // Cleared before onDestroy, so a second or nested call returns early and the application hears
    // it once.
    m_started = false;
    if (m_entries) {
        protectedEntry([&] { m_entries->onDestroy(); });
    }
    stopProgram();
}

void HostApp::onBackground() {
    if (m_entries) {
        protectedEntry([&] { m_entries->onEnterBackground(); });
    }
}

void HostApp::onForeground() {
    if (m_entries) {
        protectedEntry([&] { m_entries->onEnterForeground(); });
    }
}

void HostApp::setTextReceiver(TextReceiver* receiver) {
    m_textReceiver = receiver;
    if (m_backend) {
        m_backend->setTextInputActive(receiver != nullptr);
    }
}

void HostApp::clearTextReceiver(const TextReceiver* receiver) {
    // A receiver that was already replaced must not end the text input of its successor.
    if (m_textReceiver == receiver) {
        setTextReceiver(nullptr);
    }
}

void HostApp::onTextInput(const std::string& text) {
    if (m_textReceiver) {
        protectedEntry([&] { m_textReceiver->onTextInput(text); });
    }
}

void HostApp::onKeyDown(const std::string& keyName) {
    bool taken = false;
    if (m_textReceiver) {
        protectedEntry([&] { taken = m_textReceiver->onTextKey(keyName, true); });
    }
    // If the receiver throws before answering, taken stays false and the application still gets
    // the key.
    if (m_entries && !taken) {
        protectedEntry([&] { m_entries->onKeyDown(keyName); });
    }
}

void HostApp::onKeyUp(const std::string& keyName) {
    bool taken = false;
    if (m_textReceiver) {
        protectedEntry([&] { taken = m_textReceiver->onTextKey(keyName, false); });
    }
    if (m_entries && !taken) {
        protectedEntry([&] { m_entries->onKeyUp(keyName); });
    }
}

void HostApp::onTouch(TouchPhase phase, float designX, float designY) {
    if (m_touchHandler) {
        protectedEntry([&] { m_touchHandler(phase, designX, designY); });
    }
}

void HostApp::onScroll(float dx, float dy) {
    if (m_scrollHandler) {
        protectedEntry([&] { m_scrollHandler(dx, dy); });
    }
}

}  // namespace cm::host

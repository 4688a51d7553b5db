#pragma once
// The whole game started as the desktop program starts it (GameModule), over
// the null backend: a temporary writable folder seeded with a saved record, a
// device clock the test sets, a seeded random source, the fake native app
// behind the bridge, and helpers to tap, drag, press keys, run frames and reach
// a scene. GameGlFixture draws through the gl backend offscreen, for pictures.
//
// A test seeds `save` (and may set `deviceTime` or the platform) before
// startGame(); TearDown ends the game as a reload does.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Value.h"
#include "engine/SceneNode.h"
#include "host/AudioRecorder.h"
#include "host/GlBackend.h"
#include "host/HostApp.h"
#include "host/NullBackend.h"
#include "support/FakeNativeApp.h"
#include "support/ImageCompare.h"
#include "support/TempDir.h"

namespace cm::test {

// The saved record a game starts from, as JSON objects of the save files' fields ("LegionData" and
// "SoleData" in the writable folder's "Data"); JSON arrays become lists. An empty text writes no file.
struct GameSave {
    std::string legion;
    std::string sole;
};

class GameFixture : public BridgeTest {
protected:
    // Game time 2026-01-07 04:00:00 UTC (a Wednesday) on the device clock.
    static constexpr long long kDeviceTime = 1767758400 - 1000;
    static constexpr uint64_t kRandomSeed = 20261227;
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override;
    void TearDown() override;

    // Writes the save, starts the system and runs its first frame. False (with the reason in the
    // test's failures) when the save could not be written.
    bool startGame();
    // The writable folder, ending with '/'.
    const std::string& writablePath() const { return m_dir.path(); }
    // The save files as they are on disk now (nil when missing or unreadable).
    Value savedTable(std::string_view fileName) const;

    void frame(float delta = kFrame);
    void frames(int count, float delta = kFrame);
    // Frames of 1/60 s until `seconds` have passed.
    void runFor(double seconds);
    // Frames until the running scene is the module, at most maxFrames; true when it runs.
    bool reachScene(std::string_view moduleName, int maxFrames = 240);
    // The main screen, reached after the 0.5 s start (the desktop starts it first).
    bool reachMainScreen() { return reachScene("GameScene"); }
    // The running scene's module name; empty without one.
    std::string runningSceneName() const;

    // Touches in design coordinates (y up); each reaches the listeners on the next frame.
    void touchBegan(float x, float y);
    void touchMoved(float x, float y);
    void touchEnded(float x, float y);
    void tap(float x, float y);
    // From one point to another in `steps` moves, one frame each, then the release.
    void drag(float fromX, float fromY, float toX, float toY, int steps = 8);
    // Down and up on one frame ("F5", "ESC", "A", "1").
    void pressKey(const std::string& keyName);

    bool loggedErrorContaining(std::string_view text) const;

    GameSave save;
    long long deviceTime = kDeviceTime;
    // The first scene by name, through the host's configuration text; empty: the platform's default.
    std::string firstScene;
    // The window's size in pixels; unset: the design size. The visible width follows it (fixed height).
    std::optional<std::pair<double, double>> frameSize;
    // Runs once the game's makers are entered, before the first scene starts (test scenes, dialogs).
    std::function<void()> addMakers;
    host::HostApp& host = host::HostApp::instance();
    host::NullBackend nullBackend;
    host::AudioRecorder audio;

private:
    // The backend the frames run on (the gl variant puts its own).
    virtual host::Backend& backend() { return nullBackend; }
    bool writeSave();

    TempDir m_dir;
    std::string m_oldWritablePath;
    std::vector<std::string> m_oldSearchPaths;
    bool m_started = false;
};

// The same game drawn by the gl backend on an offscreen window.
class GameGlFixture : public GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The frame drawn now, read back.
    cm::testing::Image shot();
    // A reference picture of tests/game/golden.
    static std::string golden(const std::string& name);

    std::unique_ptr<host::GlBackend> gl;

private:
    host::Backend& backend() override { return *gl; }
};

}  // namespace cm::test

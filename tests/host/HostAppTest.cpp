/*
 * Drives the single HostApp through whole frames on a NullBackend and checks what it calls and in
 * which order. The program's start and stop hooks, the recorded entries and the scene steppers
 * append to one `calls` list, so a single comparison fixes both order and count. Input is queued
 * on the backend first and reaches the entries when frame() or run() takes it. HostApp and the
 * shared ObjectTable outlive a test, so the fixture resets them around it. The last test checks
 * RunTime alone, on a clock it sets itself.
 */
#include "host/HostApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Log.h"
#include "host/NullBackend.h"
#include "host/ObjectTable.h"
#include "host/RunTime.h"
#include "support/ErrorText.h"

namespace cm::host {
namespace {

// Records every entry the host calls, as "name" or "name:argument".
struct RecordingEntries : AppEntries {
    // Refers to the fixture's list, not a copy, so entry calls land between the "start", "stop"
    // and "scene" marks in true order.
    std::vector<std::string>& calls;
    bool throwOnUpdate = false;
    explicit RecordingEntries(std::vector<std::string>& log) : calls(log) {}
    void update(float delta) override {
        calls.push_back("update:" + std::to_string(delta));
        // The call is recorded before the throw, so a failing update still shows up in the
        // expected order.
        if (throwOnUpdate) {
            throw std::runtime_error("update failed");
        }
    }
    void onEnterBackground() override { calls.push_back("background"); }
    void onEnterForeground() override { calls.push_back("foreground"); }
    void onKeyDown(const std::string& key) override {
        calls.push_back("down:" + key);
        if (key == "X") {
            throw std::runtime_error("key failed");
        }
    }
    void onKeyUp(const std::string& key) override { calls.push_back("up:" + key); }
    void onDestroy() override { calls.push_back("destroy"); }
    // Reads the type from the host at the moment of the call, which proves that it is still set
    // while onReload runs.
    void onReload() override { calls.push_back("reload:" + HostApp::instance().getReloadType()); }
};

struct HostAppTest : ::testing::Test {
    HostApp& host = HostApp::instance();
    NullBackend backend;
    std::vector<std::string> calls;
    std::vector<std::string> errors;
    // Binds to `calls`, so it has to stay declared after it.
    RecordingEntries entries{calls};

    void SetUp() override {
        host.reset();
        host.setBackend(&backend);
        // The entries are handed over inside the start hook, as a program would do it, so a
        // restart installs them again.
        host.setProgram({[this] {
                             calls.push_back("start");
                             host.setEntries(&entries);
                         },
                         [this] { calls.push_back("stop"); }});
        setErrorWriter([this](std::string_view line) { errors.emplace_back(line); });
    }
    void TearDown() override {
        // The writer captures the fixture, so it is removed before the fixture goes away.
        setErrorWriter(nullptr);
        host.reset();
        ObjectTable::shared().clear();
    }
};

TEST_F(HostAppTest, FrameHandsOverEventsThenUpdatesThenStepsTheSceneThenDraws) {
    host.setSceneStepper([this](float) { calls.push_back("scene"); });
    host.start();
    backend.queueBackground();
    backend.queueForeground();
    backend.queueKeyTap("A");
    host.frame(0.5f);
    // std::to_string writes six decimals, so a step of 0.5 reads "0.500000".
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "background", "foreground", "down:A", "up:A",
                                               "update:0.500000", "scene"}));
    EXPECT_EQ(backend.renderedFrames(), 1);
    // Coming back to the foreground does not count as another entry into the program; only the
    // start did.
    EXPECT_EQ(host.getEnterCount(), 1);
}

TEST_F(HostAppTest, TheBackendShowsStatisticsWhileTheyAreSwitchedOn) {
    host.start();
    host.frame(0.1f);
    EXPECT_FALSE(backend.statsShown());
    host.setDisplayStats(true);
    host.frame(0.1f);
    EXPECT_TRUE(backend.statsShown());
    host.setDisplayStats(false);
    host.frame(0.1f);
    EXPECT_FALSE(backend.statsShown());
}

TEST_F(HostAppTest, AThrowingEntryIsLoggedAndTheFrameGoesOn) {
    host.setSceneStepper([this](float) { calls.push_back("scene"); });
    host.start();
    entries.throwOnUpdate = true;
    // "X" makes onKeyDown throw; "B" behind it shows that the rest of the queue is still handed
    // over.
    backend.queueKeyDown("X");
    backend.queueKeyDown("B");
    host.frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "down:X", "down:B", "update:0.100000", "scene"}));
    // Each failure writes three lines with its message in the second, so two failures put their
    // texts at indexes 1 and 4.
    ASSERT_EQ(errors.size(), 6u);
    EXPECT_EQ(test::errorArguments(errors[1]), "key failed");
    EXPECT_EQ(test::errorArguments(errors[4]), "update failed");
    EXPECT_EQ(backend.renderedFrames(), 1);
}

TEST_F(HostAppTest, TypedTextAndTheKeysItTakesGoToTheTextReceiverOnly) {
    struct Receiver : TextReceiver {
        std::vector<std::string>& calls;
        explicit Receiver(std::vector<std::string>& log) : calls(log) {}
        void onTextInput(const std::string& text) override { calls.push_back("text:" + text); }
        bool onTextKey(const std::string& key, bool isDown) override {
            calls.push_back(std::string(isDown ? "offer:" : "offer up:") + key);
            // Returning true takes the key: "A" never reaches the entries, while "F5" is offered
            // first and then goes on to onKeyDown.
            return key == "A";
        }
    } receiver{calls};
    host.start();
    // With no receiver set, typed text is dropped rather than kept for a later one.
    backend.queueText("lost");
    host.frame(0);
    host.setTextReceiver(&receiver);
    EXPECT_TRUE(backend.textInputActive());
    backend.queueKeyTap("A");
    backend.queueText("a");
    backend.queueKeyDown("F5");
    host.frame(0);
    // Clearing works only for the receiver that is currently set, so another owner's late clear
    // cannot switch off the text input.
    host.clearTextReceiver(nullptr);
    EXPECT_EQ(host.textReceiver(), &receiver);
    host.clearTextReceiver(&receiver);
    EXPECT_FALSE(backend.textInputActive());
    backend.queueKeyDown("A");
    backend.queueText("b");
    host.frame(0);
    // The three frames each add an update line that does not matter here.
    std::erase_if(calls, [](const std::string& c) { return c.starts_with("update"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "offer:A", "offer up:A", "text:a", "offer:F5",
                                               "down:F5", "down:A"}));
}

TEST_F(HostAppTest, DestructionAskedDuringTheFrameHappensAtItsEnd) {
    ObjectTable& table = ObjectTable::shared();
    Handle node = table.make<HostObject>("Node");
    bool aliveAfterAsking = false;
    host.setSceneStepper([&](float) {
        // destroy() only asks: the handle stays valid for the rest of the step, and the object
        // goes when the frame ends.
        table.destroy(node);
        aliveAfterAsking = table.contains(node);
    });
    host.start();
    host.frame(1.0f / 60);
    EXPECT_TRUE(aliveAfterAsking);
    EXPECT_FALSE(table.contains(node));
}

TEST_F(HostAppTest, ReloadAtTheFrameEndRestartsTheProgram) {
    host.start();
    host.requestReload("Full");
    EXPECT_EQ(host.getReloadType(), "Full");
    // Drops the first "start", so the list below holds only what the frame does. The request
    // itself called nothing.
    calls.clear();
    host.frame(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"update:0.250000", "reload:Full", "stop", "start"}));
    EXPECT_EQ(host.getEnterCount(), 2);
    EXPECT_FALSE(host.reloadPending());
}

TEST_F(HostAppTest, RunEndsAfterTheFrameThatAskedToExitAndDestroysOnce) {
    backend.queueKeyDown("A");
    // The quit is queued before the first frame, yet that frame still delivers the key and updates
    // with 1/60 s, printed as 0.016667. Only then does the run end, well short of its ten frames.
    backend.queueQuit();
    int frames = host.run({.maxFrames = 10, .paced = false});
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "down:A", "update:0.016667", "destroy", "stop"}));
    // run() has already shut the program down, so a second shutdown adds no "destroy" or "stop" to
    // the five calls.
    host.shutdown();
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(HostAppTest, UnpacedRunStepsTheFrameIntervalForTheGivenFrames) {
    // Without pacing, the step is the set interval and not measured time, which makes the three
    // updates exact. An interval of zero is refused with an exception.
    host.setAnimationInterval(0.5);
    EXPECT_EQ(host.run({.maxFrames = 3, .paced = false}), 3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "update:0.500000"), 3);
    EXPECT_EQ(backend.renderedFrames(), 3);
    EXPECT_THROW(host.setAnimationInterval(0), std::invalid_argument);
}

TEST_F(HostAppTest, NativeApplicationIsOneObjectAndShellDefaultsHold) {
    Handle app = host.nativeApplication();
    EXPECT_TRUE(app);
    EXPECT_EQ(host.nativeApplication(), app);
    EXPECT_EQ(ObjectTable::shared().typeName(app), "Application");
    EXPECT_DOUBLE_EQ(host.animationInterval(), 1.0 / 60);
    EXPECT_EQ(host.getVersion().main, 1);
    EXPECT_EQ(host.getReloadType(), "");
    host.setWritablePath("/tmp/x");
    // The path is stored with a closing slash, so file names can be appended directly.
    EXPECT_EQ(host.writablePath(), "/tmp/x/");
    EXPECT_FALSE(host.captureScreen("/tmp/x/shot.png"));
}

TEST(RunTime, ReadsTheSettableClock) {
    int64_t now = 1000;
    RunTime::setClock([&] { return now; });
    RunTime watch = RunTime::create();
    now += 250;
    EXPECT_EQ(watch.getTimeMS(), 250);
    // The limit itself is not yet a time-out: 250 ms passed against 250 is false, 251 is true.
    EXPECT_FALSE(watch.isTimeOut(250));
    now += 1;
    EXPECT_TRUE(watch.isTimeOut(250));
    watch.reset();
    EXPECT_EQ(watch.getTimeMS(), 0);
    // The clock lambda refers to the local `now`, so it must be taken out before the test returns;
    // null brings back a working default.
    RunTime::setClock(nullptr);
    EXPECT_GT(RunTime::now(), 0);
}

}  // namespace
}  // namespace cm::host

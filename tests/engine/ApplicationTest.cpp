/*
 * Runs the application from start-up to reload and exit on a host whose backend draws nothing. A
 * test queues key or background events on the backend, steps frames by hand, and reads the outcome
 * from listener notices, logged errors, recorded native calls and the host's own state. The host
 * is one shared instance, so the fixture resets it around each test and gives it a program that
 * starts and stops the engine. Timers move by the delta passed to a frame, which is why these
 * tests count frames and seconds.
 */
#include "engine/Application.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Setting.h"
#include "engine/Director.h"
#include "engine/EngineBase.h"
#include "engine/ObjectRegistry.h"
#include "engine/SceneNode.h"
#include "host/NullBackend.h"
#include "host/ObjectTable.h"
#include "host/SceneGraph.h"
#include "support/ErrorText.h"
#include "support/FakeNativeApp.h"

namespace cm {
namespace {

// Notes every notice as "<name>:<operation>[:<key>]".
struct Recorder : ApplicationListener {
    Recorder(std::vector<std::string>& log_, std::string name_) : log(log_), name(std::move(name_)) {}
    void onEnterBackground() override { log.push_back(name + ":background"); }
    void onEnterForeground() override { log.push_back(name + ":foreground"); }
    void onKeyPress(const std::string& k) override { log.push_back(name + ":press:" + k); }
    void onKeyDown(const std::string& k) override { log.push_back(name + ":down:" + k); }
    void onKeyUp(const std::string& k) override { log.push_back(name + ":up:" + k); }
    void onExitGame() override { log.push_back(name + ":exit"); }
    void onDestroy() override { log.push_back(name + ":destroy"); }
    std::vector<std::string>& log;
    std::string name;
};

// Only hears the background.
struct Sleeper : ApplicationListener {
    explicit Sleeper(std::vector<std::string>& log_) : log(log_) {}
    void onEnterBackground() override { log.push_back("sleeper:background"); }
    std::vector<std::string>& log;
};

// The host outlives each test while the backend and the log die with it. TearDown therefore shuts
// the host down and resets it before the members go, and before the folder it was told to write to
// is removed.
struct ApplicationTest : test::BridgeTest {
    host::HostApp& host = host::HostApp::instance();
    host::NullBackend backend;
    std::vector<std::string> log;
    std::filesystem::path writable;
    int physicsLoads = 0;

    void SetUp() override {
        BridgeTest::SetUp();
        host.reset();
        writable = std::filesystem::temp_directory_path() /
                   ("cm-app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        host.setWritablePath(writable.string());
        host.setBackend(&backend);
        host.setProgram(
            {[this] { startup(engineStartupSteps(&bridge, [this] { ++physicsLoads; })); }, stopEngine});
    }
    void TearDown() override {
        host.shutdown();
        host.reset();
        std::filesystem::remove_all(writable);
        BridgeTest::TearDown();
    }
    Application& application() { return Application::getInstance(); }
    void frame(float delta = 1.0f / 60) { host.frame(delta); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    // Each logged error takes three entries in errors, with the message in the middle one, so the
    // loop visits 1, 4, 7 and so on. Two errors give six entries and two arguments. Elsewhere a
    // size of 3 therefore means one error.
    std::vector<std::string> errorArgs() const {
        std::vector<std::string> args;
        for (size_t i = 1; i < errors.size(); i += 3) {
            args.push_back(test::errorArguments(errors[i]));
        }
        return args;
    }
};

TEST_F(ApplicationTest, StartUpRegistersTheApplicationAndSetsTheFrameUp) {
    host.setConfigText(R"({"deviceID":"dev-1","isShowFPS":false})");
    host.start();
    EXPECT_EQ(physicsLoads, 1);
    host::Handle handle = host.nativeApplication();
    EXPECT_EQ(application().handle(), handle);
    EXPECT_EQ(objectRegistry().at(handle).get(), &application());
    EXPECT_EQ(host.entries(), &application());
    EXPECT_TRUE(bridge.hasEntry("onNativeCall"));
    EXPECT_DOUBLE_EQ(host.animationInterval(), 1.0 / 60);
    // isShowFPS is switched before the host's configuration is copied.
    EXPECT_TRUE(host.displayStats());
    EXPECT_EQ(g_setting().hostValue("deviceID"), Value("dev-1"));
    EXPECT_FALSE(g_setting().isShowFPS);
    EXPECT_EQ(g_setting().language, "zh");
    EXPECT_FALSE(app.callsNamed("getABJsonData").empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ApplicationTest, AnUnreadableConfigurationIsLoggedAndChangesNothing) {
    // A cut-off object, valid JSON that is not an object, and text that is not JSON. The host is
    // started and shut down for each, and errors is emptied first, so the count of 3 belongs to
    // that text alone.
    for (const char* text : {"{\"deviceID\": ", "42", "return {isReview = true}"}) {
        errors.clear();
        host.setConfigText(text);
        host.start();
        EXPECT_EQ(host.entries(), &application()) << text;  // start-up went on
        EXPECT_TRUE(g_setting().host->empty()) << text;
        ASSERT_EQ(errors.size(), 3u) << text;
        // Searching backwards from position 0 can match at 0 and nowhere else, so this tests the
        // prefix and leaves the rest of the message open.
        EXPECT_EQ(test::errorArguments(errors[1]).rfind("host configuration not read: ", 0), 0u) << text;
        host.shutdown();
    }
}

TEST_F(ApplicationTest, TimersFetchParametersAndAskForTheFirstSceneByName) {
    std::vector<std::string> scenes;
    host.start();
    // Start-up makes one round of fetches. Its size is the unit for the later counts, so the test
    // holds however many fetches a round has.
    const size_t fetches = app.callsNamed("getABJsonData").size();
    // Even a long first frame does not start the scene.
    frame(1.0f);
    EXPECT_TRUE(scenes.empty());
    EXPECT_TRUE(errors.empty());
    frame();
    // No scene module is known yet: the request fails cleanly.
    EXPECT_EQ(errorArgs(), std::vector<std::string>{"no scene module \"GameScene\""});
    EXPECT_TRUE(app.callsNamed("postRequestAB").empty());
    frame(1.0f);  // 2 s passed
    ASSERT_EQ(app.callsNamed("postRequestAB").size(), 1u);
    const size_t afterTwo = app.callsNamed("getABJsonData").size();
    // By 2 s one more round has run, and the last call shows that it came after postRequestAB in
    // that frame.
    EXPECT_EQ(afterTwo, 2 * fetches);
    EXPECT_EQ(app.calls().back().name, "getABJsonData");
    for (int i = 0; i < 40; ++i) {
        frame(1.0f);
    }
    // Two more rounds fall in the next 40 seconds, making four with the one from start-up, while
    // the post and the failed scene request are not repeated.
    EXPECT_EQ(app.callsNamed("getABJsonData").size(), 4 * fetches);
    EXPECT_EQ(app.callsNamed("postRequestAB").size(), 1u);
    EXPECT_EQ(errors.size(), 3u);
    // The time adds up the frames' deltas: 1 s, one frame of 1/60 s, then 1 s and the 40 of the
    // loop, which make 41. The tolerance takes up float rounding.
    EXPECT_NEAR(g_setting().m_startTime, 1.0 + 1.0 / 60 + 41.0, 1e-3);
}

TEST_F(ApplicationTest, TheSceneRunnerGetsTheSettingsSceneName) {
    std::vector<std::string> scenes;
    host.start();
    // Set after start but before the frame that asks for the scene, so the name goes to this hook.
    application().hooks().runWithSceneName = [&](const std::string& name) { scenes.push_back(name); };
    frame(1.0f);
    frame();
    EXPECT_EQ(scenes, std::vector<std::string>{"GameScene"});
}

// A press notice goes out for each key-down event, a down notice just when the key is not already
// held. The key-up ends the hold, so the third key-down gives both again, even though the four
// events arrive in one frame.
TEST_F(ApplicationTest, HeldKeysPressOnEveryRepeatButGoDownOnce) {
    host.start();
    Recorder r(log, "r");
    application().addListener(r);
    backend.queueKeyDown("A");
    backend.queueKeyDown("A");
    backend.queueKeyUp("A");
    backend.queueKeyDown("A");
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"r:press:A", "r:down:A", "r:press:A", "r:up:A", "r:press:A",
                                             "r:down:A"}));
}

TEST_F(ApplicationTest, DesktopKeys) {
    host.start();
    Recorder r(log, "r");
    application().addListener(r);

    backend.queueKeyTap("C");
    frame();
    EXPECT_EQ(backend.consoleClears(), 1);
    backend.setCtrlHeld(true);
    backend.queueKeyTap("C");
    frame();
    EXPECT_EQ(backend.consoleClears(), 1);
    int hooks = 0;
    application().hooks().developerHook = [&] { ++hooks; };
    backend.queueKeyTap("R");
    backend.queueKeyTap("Z");
    frame();
    EXPECT_EQ(hooks, 1);
    ASSERT_TRUE(std::filesystem::is_directory(writable / "capture_png"));
    // The path is logged; the null backend says why it wrote nothing.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].rfind((writable / "capture_png").string() + "/", 0), 0u);
    EXPECT_NE(lines.back().find("the null backend draws nothing"), std::string::npos);
    backend.setCtrlHeld(false);

    log.clear();
    backend.queueKeyTap("ESC");
    frame();
    // The exit notice falls between down and up, so ESC acts on the key-down and its queued key-up
    // is still delivered. The second exit call afterwards adds no notice.
    EXPECT_EQ(log, (std::vector<std::string>{"r:press:ESC", "r:down:ESC", "r:exit", "r:up:ESC"}));
    EXPECT_TRUE(host.exitRequested());
    application().exit();
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(ApplicationTest, F5ReloadsFullOnceWithoutKeyUpAndStartsAFreshApplication) {
    host.start();
    Recorder r(log, "r");
    application().addListener(r);
    bool full = false;
    application().hooks().clearCaches = [&](bool f) { full = f; };
    const uint64_t first = application().objectId();
    backend.queueKeyTap("F5");
    frame();
    // The tap queued a key-up as well, yet once the reload is asked for it no longer reaches the
    // listener.
    EXPECT_EQ(log, (std::vector<std::string>{"r:press:F5", "r:down:F5"}));
    application().reload("Other");  // asked already: nothing
    EXPECT_EQ(host.getEnterCount(), 1);
    // The wait of 0.02 s ends in the second frame; the host reloads at its end.
    frame();
    EXPECT_EQ(host.getEnterCount(), 2);
    // Compared by id, since a new application could sit at the address of the old one.
    EXPECT_NE(application().objectId(), first);
    EXPECT_EQ(host.getReloadType(), "Full");
    EXPECT_TRUE(full);
    EXPECT_EQ(backend.consoleClears(), 1);
    EXPECT_NE(host.entries(), nullptr);
    EXPECT_FALSE(application().m_isReloading);
}

// A full reload starts clean: no node of the old graph is left, kept or not, and fonts are read anew.
TEST_F(ApplicationTest, AFullReloadLeavesNoOldNodeAndReadsFontsAnew) {
    host.start();
    host::SceneGraph& graph = Director::getInstance().sceneGraph();
    const Ref<SceneNode> scene = SceneNode::create();
    Director::getInstance().runWithScene(*scene);
    const Ref<Node> onStage = Node::create();
    scene->addChild(*onStage);
    const Ref<Node> kept = Node::create();
    // An extra reference that the test does not give back, so the node's count alone would keep it
    // alive. The reload has to clear it from the table all the same.
    kept->retain();
    const std::vector<host::Handle> old = {scene->handle(), onStage->handle(), kept->handle()};
    frame();
    // A font that is not there yet is refused (and not tried again) until the reload.
    const std::filesystem::path fontDir = writable / "fonts";
    std::filesystem::create_directories(fontDir);
    graph.fonts().setAssetResolver([&](std::string_view name) { return (fontDir / name).string(); });
    EXPECT_EQ(graph.fonts().font("Late.ttf", 20), nullptr);
    std::filesystem::copy_file(std::string(CM_BUILD_ASSET_DIR) + "/Fonts/Latin.ttf", fontDir / "Late.ttf");
    EXPECT_EQ(graph.fonts().font("Late.ttf", 20), nullptr);

    application().reload("Full");
    frames(2);
    ASSERT_EQ(host.getEnterCount(), 2);
    for (host::Handle h : old) {
        EXPECT_FALSE(host::ObjectTable::shared().contains(h));
    }
    // The graph object survives the reload and is emptied in place, so the reference taken at the
    // top still holds.
    EXPECT_EQ(&Director::getInstance().sceneGraph(), &graph);
    EXPECT_FALSE(graph.hasRunningScene());
    graph.fonts().setAssetResolver([&](std::string_view name) { return (fontDir / name).string(); });
    EXPECT_NE(graph.fonts().font("Late.ttf", 20), nullptr);
}

TEST_F(ApplicationTest, ListenersInOrderTwiceWhenAddedTwiceAndRemovedFromTheEnd) {
    host.start();
    Recorder a(log, "a");
    Recorder b(log, "b");
    Sleeper s(log);
    application().addListener(a);
    application().addListener(b);
    application().addListener(s);
    application().addListener(a);
    backend.queueBackground();
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a:background", "b:background", "sleeper:background",
                                             "a:background"}));
    log.clear();
    // Each call takes out one entry, so a needs two. The sleeper does not override
    // onEnterForeground, which leaves b alone to log.
    application().removeListener(a);
    application().removeListener(a);
    application().removeListener(a);  // absent: nothing
    backend.queueForeground();
    frame();
    EXPECT_EQ(log, std::vector<std::string>{"b:foreground"});
    {
        // Destroyed at the end of the block while still registered. The notice below reaches b but
        // not this one, so a listener leaves the list when it dies.
        Recorder gone(log, "gone");
        application().addListener(gone);
    }
    log.clear();
    application().callListener("onDestroy");
    EXPECT_EQ(log, std::vector<std::string>{"b:destroy"});
    EXPECT_THROW(application().callListener("onSomething"), std::invalid_argument);
}

TEST(ApplicationHelpers, ScreenshotNamesHaveNoLeadingZeros) {
    auto name = [](int year, int month, int day, int hour, int minute, int second) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so 5 March 2024 is held as 124, 2 and
        // 5.
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        return screenshotFileName(t);
    };
    EXPECT_EQ(name(2024, 3, 5, 9, 7, 2), "2024-3-5 9-7-2.png");
    EXPECT_EQ(name(2024, 12, 31, 23, 59, 58), "2024-12-31 23-59-58.png");
    // The fraction of 12.3456 gives 345 whole milliseconds, cut rather than rounded to 346, and
    // these are added to the time in seconds.
    EXPECT_EQ(startSeed(1700000000, 12.3456), 1700000000u + 345u);
}

}  // namespace
}  // namespace cm

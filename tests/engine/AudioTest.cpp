/*
 * Tests the audio service against a device that records each call instead of making a sound, so
 * order, names, ids and volumes can be compared. The service is put on a bare application, and the
 * frames a test steps drive both its timers and its preloading. Two clocks are in play: frame
 * deltas move the timers and the play windows, while clockMS is what a preload appears to cost.
 * The last two tests leave this arrangement, one calling the back ends directly and the other
 * running start-up and a reload through the host.
 */
#include "engine/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Setting.h"
#include "engine/Application.h"
#include "engine/EngineBase.h"
#include "engine/GameSetting.h"
#include "host/AudioRecorder.h"
#include "host/FileSystem.h"
#include "host/HostApp.h"
#include "host/NullBackend.h"
#include "host/RunTime.h"
#include "support/FakeNativeApp.h"
#include "support/TempDir.h"

namespace cm {
namespace {

using Call = host::AudioRecorder::Call;

std::vector<std::string> ops(const std::vector<Call>& calls) {
    std::vector<std::string> names;
    for (const Call& call : calls) {
        names.push_back(call.op);
    }
    return names;
}

std::vector<std::string> paths(const std::vector<Call>& calls) {
    std::vector<std::string> names;
    for (const Call& call : calls) {
        names.push_back(call.path);
    }
    return names;
}

// The service on a recording device, started on a bare application whose frames the test steps.
class AudioTest : public test::BridgeTest {
protected:
    test::TempDir dir;
    // Read while the fixture is built, before SetUp replaces the path, so TearDown can put the old
    // one back in the shared file system.
    std::string previousWritable = host::FileSystem::instance().writablePath();
    host::AudioRecorder device;
    int64_t clockMS = 0;
    std::unique_ptr<Audio> audio;

    void SetUp() override {
        BridgeTest::SetUp();
        host::FileSystem::instance().setWritablePath(dir.path());
        // Dropped here and in TearDown so that no test inherits the sound and music switches
        // another one changed.
        GameSetting::destroyInstance();
        // Time stands still unless a test adds to clockMS. The lambda holds this, so TearDown
        // clears the clock before the fixture is gone.
        host::RunTime::setClock([this] { return clockMS; });
        app().m_timer = Timer::create(&app());
    }
    void TearDown() override {
        // The service goes first, while the application whose update list it joined still exists.
        audio.reset();
        GameSetting::destroyInstance();
        Application::destroyInstance();
        host::RunTime::setClock({});
        host::FileSystem::instance().setWritablePath(previousWritable);
        BridgeTest::TearDown();
    }
    static Application& app() { return Application::getInstance(); }
    // Builds a new service on each call, so a test may loop over cases. The assignment destroys
    // the former one before init adds the new one, and the update list keeps a single service.
    Audio& start(Platform platform = Platform::Desktop) {
        audio = std::make_unique<Audio>(Audio::makeBackend(platform, device));
        audio->init(app());
        return *audio;
    }
    // One application frame: its timer set, then its update set (the service and its preloader).
    void frame(float delta = 1.0f / 60) { app().update(delta); }
    // Runs whole frames until the time is reached, so it can go past it by up to one step. Callers
    // leave room for that.
    void advance(double seconds, float step = 0.01f) {
        for (double t = 0; t < seconds - 1e-9; t += step) {
            frame(step);
        }
    }
};

TEST_F(AudioTest, InitReadsTheSwitchesAndSoundOffPlaysNothingButStillPreloads) {
    GameSetting::getInstance().isOpenSound = false;
    GameSetting::getInstance().isOpenMusic = false;
    Audio& a = start();
    EXPECT_FALSE(a.m_isOpenSound);
    EXPECT_FALSE(a.m_isOpenMusic);
    EXPECT_TRUE(app().m_updateList.contains(a));

    EXPECT_EQ(a.playEffect("button.mp3"), std::nullopt);
    EXPECT_EQ(a.playEffectLimit("bomb.mp3"), std::nullopt);
    a.playLoopEffect("engine.mp3");
    a.playBackground("bgm.mp3");
    a.preloadBackground("bgm.mp3");
    a.preloadEffect("button.mp3");
    // The preload of the effect is the one call that gets through; the music preload is held back
    // by its switch, as the plays are.
    EXPECT_EQ(ops(device.calls()), std::vector<std::string>{"preloadEffect"});
    EXPECT_EQ(device.calls()[0].path, "Sounds/button.mp3");
    EXPECT_TRUE(a.m_playingAudios.empty());
    EXPECT_TRUE(a.m_loopAudios.empty());

    // No name is nothing, whatever the switch.
    a.openAllEffect();
    device.clear();
    // Sound is now on, so the empty name is the one reason left for the silence.
    EXPECT_EQ(a.playEffect(""), std::nullopt);
    EXPECT_EQ(a.playEffectLimit(""), std::nullopt);
    a.preloadEffect("");
    a.stopEffect(std::nullopt);
    EXPECT_TRUE(device.calls().empty());

    // Effects play at volume 1, looping only when asked.
    auto id = a.playEffect("button.mp3");
    ASSERT_TRUE(id.has_value());
    a.playEffect("horn.mp3", true);
    ASSERT_EQ(device.calls().size(), 2u);
    EXPECT_EQ(device.calls()[0].path, "Sounds/button.mp3");
    EXPECT_FALSE(device.calls()[0].loop);
    EXPECT_EQ(device.calls()[0].volume, 1.0f);
    EXPECT_TRUE(device.calls()[1].loop);
    a.stopEffect(id);
    EXPECT_EQ(device.calls().back().op, "stopEffect");
    EXPECT_EQ(device.calls().back().id, id);
}

TEST_F(AudioTest, RateLimitCountsPlaysPerWindowFromEachPlay) {
    struct Case {
        std::string name;
        double window;
        int plays;
    };
    // Each case gives the window in seconds and how many plays fit in it. The name
    // not_in_table.mp3 is allowed 2 in 0.3 s, while boss7_skill1.mp3 has its second play refused
    // for 5 s.
    for (const Case& c : {Case{"bomb.mp3", 0.3, 3}, Case{"not_in_table.mp3", 0.3, 2},
                          Case{"boss_shoot.mp3", 0.15, 3}, Case{"boss7_skill1.mp3", 5, 1}}) {
        SCOPED_TRACE(c.name);
        Audio& a = start();
        device.clear();
        // The first play, then the rest half a window later.
        EXPECT_TRUE(a.playEffectLimit(c.name, 0.5f).has_value());
        // Frames have to pass for the window to move, as the fake clock is not touched here. The
        // first play is then half a window old and the rest are new.
        advance(c.window / 2);
        for (int i = 1; i < c.plays; ++i) {
            EXPECT_TRUE(a.playEffectLimit(c.name, 0.5f).has_value());
        }
        EXPECT_EQ(a.playEffectLimit(c.name), std::nullopt);
        EXPECT_EQ(device.callsNamed("playEffect").size(), static_cast<size_t>(c.plays));
        // Once the first play's window has passed, exactly one more.
        advance(c.window * 0.6);
        // The first play is now 1.1 windows old and the later ones 0.6. With 0.3 s that is 0.33 s
        // against 0.18 s, so one place is free and the next ask is refused.
        EXPECT_TRUE(a.playEffectLimit(c.name).has_value());
        EXPECT_EQ(a.playEffectLimit(c.name), std::nullopt);

        const auto played = device.callsNamed("playEffect");
        ASSERT_EQ(played.size(), static_cast<size_t>(c.plays + 1));
        EXPECT_EQ(played[0].path, "Sounds/" + c.name);
        EXPECT_FALSE(played[0].loop);
        EXPECT_EQ(played[0].volume, 0.5f);
        EXPECT_EQ(played.back().volume, 1.0f);
    }
}

TEST_F(AudioTest, CountedPausePairsEachPauseWithOneResume) {
    // The iOS back end passes the all-effect pause on (the desktop's does nothing).
    Audio& a = start(Platform::IOS);
    a.playBackground("bgm.mp3");
    device.clear();

    a.pauseAll();
    a.pauseAll();
    a.resumeAll();
    // The count goes 1, 2, 1 and the device hears the step from 0 to 1 alone. The second resume
    // takes the count back to 0 and is passed on.
    EXPECT_EQ(ops(device.calls()), (std::vector<std::string>{"pauseMusic", "pauseAllEffects"}));
    a.resumeAll();
    EXPECT_EQ(ops(device.calls()),
              (std::vector<std::string>{"pauseMusic", "pauseAllEffects", "resumeMusic", "resumeAllEffects"}));

    // A resume without a pause leaves the count below zero: the next pause only evens it.
    device.clear();
    a.resumeAll();
    a.pauseAll();
    // The lone resume took the counts to -1 and the pause brought them to 0. Neither is the step
    // from 0 to 1 or back that the device hears.
    EXPECT_EQ(a.m_pauseMusicCount, 0);
    EXPECT_EQ(a.m_pauseSoundCount, 0);
    EXPECT_EQ(ops(device.calls()), std::vector<std::string>{});

    // With music off the pause is counted but the music is left alone; effects pause regardless.
    a.closeBackground();
    a.closeAllEffect();
    device.clear();
    a.pauseAll();
    EXPECT_EQ(ops(device.calls()), std::vector<std::string>{"pauseAllEffects"});
    EXPECT_EQ(a.m_pauseMusicCount, 1);
}

TEST_F(AudioTest, MusicRemembersWhatWasAskedWhileOffAndNeverRestartsTheSameName) {
    GameSetting::getInstance().isOpenMusic = false;
    Audio& a = start();
    a.playBackground("menu.mp3");
    EXPECT_TRUE(device.calls().empty());
    a.openBackground();
    ASSERT_EQ(device.callsNamed("playMusic").size(), 1u);
    const Call first = device.callsNamed("playMusic")[0];
    EXPECT_EQ(first.path, "Sounds/menu.mp3");
    EXPECT_TRUE(first.loop);
    EXPECT_EQ(first.volume, 1.0f);
    EXPECT_EQ(a.m_backgroundID, first.id);

    a.playBackground("menu.mp3");
    EXPECT_EQ(device.callsNamed("playMusic").size(), 1u);

    // Another name stops the one playing first.
    device.clear();
    a.playBackground("battle.mp3");
    EXPECT_EQ(ops(device.calls()), (std::vector<std::string>{"stopMusic", "playMusic"}));
    EXPECT_EQ(device.calls()[0].id, first.id);
    EXPECT_EQ(a.m_background, "battle.mp3");

    // Closing forgets the playing name but not the asked one; opening plays it again.
    a.closeBackground();
    EXPECT_FALSE(a.m_isOpenMusic);
    EXPECT_EQ(a.m_background, "");
    EXPECT_EQ(a.m_backgroundID, std::nullopt);
    a.preloadBackground("battle.mp3");
    device.clear();
    a.openBackground();
    EXPECT_EQ(ops(device.calls()), std::vector<std::string>{"playMusic"});
    EXPECT_EQ(device.calls()[0].path, "Sounds/battle.mp3");

    // stop: the music and every looping effect, as before a reload.
    a.playLoopEffect("engine.mp3");
    device.clear();
    a.stop();
    EXPECT_EQ(ops(device.calls()), (std::vector<std::string>{"stopMusic", "stopEffect"}));
    a.stopBackground();
    EXPECT_EQ(device.calls().size(), 2u);
}

TEST_F(AudioTest, LoopingEffectsAreKeptOnePerName) {
    Audio& a = start();
    a.playLoopEffect("engine.mp3");
    a.playLoopEffect("engine.mp3");
    a.playLoopEffect("rain.mp3");
    const auto played = device.callsNamed("playEffect");
    // Three asks, two plays: the second one for engine.mp3 finds its name in m_loopAudios and
    // starts nothing.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(played[0].loop);
    EXPECT_EQ(a.m_loopAudios.at("engine.mp3"), played[0].id);

    device.clear();
    a.pauseLoopEffect("engine.mp3");
    a.resumeLoopEffect("engine.mp3");
    a.pauseLoopEffect("unknown.mp3");
    a.pauseAllLoopEffect();
    EXPECT_EQ(ops(device.calls()),
              (std::vector<std::string>{"pauseEffect", "resumeEffect", "pauseEffect", "pauseEffect"}));
    EXPECT_EQ(device.calls()[0].id, played[0].id);

    // While sound is off the per-name pause asks nothing; stopping still works.
    a.closeAllEffect();
    device.clear();
    a.pauseLoopEffect("engine.mp3");
    a.resumeAllLoopEffect();
    EXPECT_TRUE(device.calls().empty());
    a.stopLoopEffect("engine.mp3");
    // Switching sound off keeps the loops in the map, so they can still be stopped: engine.mp3
    // here, then rain.mp3 by stopAllEffect, which makes two.
    EXPECT_EQ(ops(device.calls()), std::vector<std::string>{"stopEffect"});
    a.stopAllEffect();
    EXPECT_TRUE(a.m_loopAudios.empty());
    EXPECT_EQ(device.callsNamed("stopEffect").size(), 2u);

    // A sound that cannot be played holds nothing, so the next ask tries again.
    a.openAllEffect();
    // A missing path makes the device refuse the play, so no id comes back to store. Storing the
    // name anyway would block the later ask as a duplicate.
    device.missing.insert("Sounds/gone.mp3");
    a.playLoopEffect("gone.mp3");
    EXPECT_EQ(a.m_loopAudios.count("gone.mp3"), 0u);
    device.missing.clear();
    a.playLoopEffect("gone.mp3");
    EXPECT_EQ(a.m_loopAudios.count("gone.mp3"), 1u);
}

TEST_F(AudioTest, PreloadIsSlicedToAbout30MillisecondsAFrame) {
    struct Case {
        int64_t loadMS;
        std::vector<size_t> perFrame;
    };
    // The time is checked after each load, and a frame stops once more than 30 ms have gone. At 20
    // ms a load two fit (40). At 10 ms three loads come to exactly 30, which still lets a fourth
    // start, giving 4, 4, 2. At 31 ms each frame takes one, so a slow file cannot stall the list,
    // and at 0 ms all ten go at once.
    for (const Case& c : {Case{20, {2, 2, 2, 2, 2}}, Case{31, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, Case{0, {10}},
                          Case{10, {4, 4, 2}}}) {
        SCOPED_TRACE(c.loadMS);
        Audio& a = start();
        device.clear();
        device.onPreload = [&](const std::string&) { clockMS += c.loadMS; };
        std::vector<std::string> names;
        for (int i = 1; i <= 10; ++i) {
            names.push_back("s" + std::to_string(i) + ".mp3");
        }
        a.preloadEffectList(names);
        // Nothing during the call.
        EXPECT_TRUE(device.calls().empty());
        EXPECT_FALSE(a.isAllSoundLoadFinish());
        std::vector<size_t> loaded;
        for (size_t f = 0; f < c.perFrame.size(); ++f) {
            const size_t before = device.calls().size();
            frame();
            loaded.push_back(device.calls().size() - before);
            // Finished turns true in the very frame that loads the last name, not one later.
            EXPECT_EQ(a.isAllSoundLoadFinish(), f + 1 == c.perFrame.size());
        }
        EXPECT_EQ(loaded, c.perFrame);
        EXPECT_EQ(paths(device.calls()).front(), "Sounds/s1.mp3");
        EXPECT_EQ(paths(device.calls()).back(), "Sounds/s10.mp3");
        // The preloader has left the update set; only the service stays.
        frame();
        EXPECT_EQ(app().m_updateList.size(), 1u);
        EXPECT_EQ(device.calls().size(), 10u);
    }
}

TEST_F(AudioTest, BuiltInListsLoadOnceAndTheOtherFollows) {
    Audio& a = start(Platform::Android);
    // The device reports that the host is still loading, which the Android back end passes on as
    // unfinished.
    device.setAllLoaded(false);
    a.preloadAllMenuSound();
    a.preloadAllMenuSound();
    EXPECT_EQ(lines, std::vector<std::string>{"preloadAllMenuSound"});
    ASSERT_TRUE(app().m_timer->getTimer(std::string("preloadAllMenuSound")).has_value());
    EXPECT_EQ(app().m_timer->getTimer(std::string("preloadAllMenuSound"))->total, 0);

    // Android hands names over bare; the menu list loads within a frame at no cost.
    frame();
    const auto menu = paths(device.calls());
    // The fake clock does not move here, so the 30 ms slice never runs out and the list goes
    // through in one frame.
    ASSERT_EQ(menu.size(), 15u);
    EXPECT_EQ(menu.front(), "geneactivation.mp3");
    EXPECT_EQ(menu.back(), "zywq.mp3");

    // The host still loading holds the battle list back.
    advance(1);
    EXPECT_EQ(device.calls().size(), 15u);
    device.setAllLoaded(true);
    // A quarter of a second is enough for the waiting timer to see the change, start the battle
    // list and load its 70 names. Both timers are gone afterwards.
    advance(0.25);
    EXPECT_EQ(lines, (std::vector<std::string>{"preloadAllMenuSound", "preloadAllBattleSound"}));
    EXPECT_FALSE(app().m_timer->getTimer(std::string("preloadAllMenuSound")).has_value());
    EXPECT_FALSE(app().m_timer->getTimer(std::string("preloadAllBattleSound")).has_value());
    const auto all = paths(device.calls());
    ASSERT_EQ(all.size(), 15u + 70u);
    EXPECT_EQ(all[15], "rush.mp3");
    EXPECT_EQ(all.back(), "game_lose.mp3");
    a.preloadAllBattleSound();
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(AudioTest, EachPlatformsBackEndMapsNamesAsItsHostExpects) {
    struct Case {
        Platform platform;
        std::vector<std::string> expected;  // "op path" for each device call
    };
    // Android passes bare file names, drops the music preload and hands a list over in one call.
    // The other two put Sounds/ in front and send a list name by name. Desktop pauses and stops
    // music by id and passes on no pause for all effects; iOS gives no id, which shows here as
    // "any".
    const std::vector<Case> cases = {
        {Platform::Android,
         {"playMusic bgm.mp3", "pauseMusic 1", "stopMusic any", "playEffect a.mp3", "pauseAllEffects",
          "preloadEffect a.mp3", "preloadEffectList a.mp3,b.mp3"}},
        {Platform::Desktop,
         {"playMusic Sounds/bgm.mp3", "preloadMusic Sounds/bgm.mp3", "pauseMusic 1", "stopMusic 1",
          "playEffect Sounds/a.mp3", "preloadEffect Sounds/a.mp3", "preloadEffect Sounds/a.mp3",
          "preloadEffect Sounds/b.mp3"}},
        {Platform::IOS,
         {"playMusic Sounds/bgm.mp3", "preloadMusic Sounds/bgm.mp3", "pauseMusic any", "stopMusic any",
          "playEffect Sounds/a.mp3", "pauseAllEffects", "preloadEffect Sounds/a.mp3",
          "preloadEffect Sounds/a.mp3", "preloadEffect Sounds/b.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        host::AudioRecorder recorder;
        recorder.setAllLoaded(false);
        auto backend = Audio::makeBackend(c.platform, recorder);
        backend->init();
        auto music = backend->playBackground("bgm.mp3");
        ASSERT_EQ(music, AudioId{1});
        backend->preloadBackground("bgm.mp3");
        backend->pauseBackground(*music);
        backend->stopBackground(*music);
        backend->playEffect("a.mp3", false);
        backend->pauseAllEffect();
        backend->preloadEffect("a.mp3");
        backend->preloadEffectList({"a.mp3", "b.mp3"});
        std::vector<std::string> got;
        for (const Call& call : recorder.calls()) {
            std::string what = call.path;
            // For music calls other than play and preload the id is what matters, so it takes the
            // path's place, or "any" when the call has none. A call with nothing to show is listed
            // by its name alone, as pauseAllEffects is.
            if (call.op.find("Music") != std::string::npos && call.op != "playMusic" &&
                call.op != "preloadMusic") {
                what = call.id ? std::to_string(*call.id) : "any";
            }
            got.push_back(what.empty() ? call.op : call.op + " " + what);
        }
        EXPECT_EQ(got, c.expected);
        // Only Android asks the host whether loading has finished.
        EXPECT_EQ(backend->isAllSoundLoadFinish(), c.platform != Platform::Android);
    }
}

TEST_F(AudioTest, StartUpStartsTheServiceAndAReloadStopsItsSounds) {
    host::HostApp& hostApp = host::HostApp::instance();
    host::NullBackend backend;
    hostApp.reset();
    hostApp.setWritablePath(dir.path());
    hostApp.setBackend(&backend);
    hostApp.setProgram({[this] { startup(engineStartupSteps(&bridge, {})); }, stopEngine});
    host::setAudioDevice(&device);
    hostApp.start();

    Audio& a = Audio::getInstance();
    EXPECT_TRUE(app().m_updateList.contains(a));
    EXPECT_NE(dynamic_cast<OpenAudio*>(&a.backend()), nullptr);
    a.playBackground("bgm.mp3");
    a.playLoopEffect("engine.mp3");
    device.clear();
    app().reload();
    // The reload waits 0.02 s and the host carries it out at the end of a frame, so 0.1 s in two
    // frames covers it.
    hostApp.frame(0.05f);
    hostApp.frame(0.05f);
    EXPECT_EQ(ops(device.calls()), (std::vector<std::string>{"stopMusic", "stopEffect"}));
    // The reload made the service afresh.
    EXPECT_TRUE(Audio::getInstance().m_loopAudios.empty());

    // The host lets go first, while the local backend is still alive. Then the audio device is
    // unset, as the recorder belongs to the fixture and dies with it.
    hostApp.shutdown();
    hostApp.reset();
    host::setAudioDevice(nullptr);
}

}  // namespace
}  // namespace cm

// The video player widget over the build's generated clip: ten pictures of one colour each at 10 fps
// with a tone (tools/videogen). Frames are stepped by hand through the shared action manager.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "host/ActionManager.h"
#include "host/FileSystem.h"
#include "host/GlBackend.h"
#include "host/ObjectTable.h"
#include "host/Scene.h"
#include "host/SceneGraph.h"
#include "host/Texture.h"
#include "host/VideoDecoder.h"
#include "host/Widget.h"
#include "support/ImageCompare.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "videogen/ClipColors.h"

namespace cm::host {
namespace {

constexpr float kFrame = 1.0f / 60;
const std::string kClip = "colors.mp4";

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether an RGB pixel is the clip's colour of picture `index` (the encoding moves it a little).
::testing::AssertionResult isClipColor(const uint8_t* p, size_t index) {
    const videogen::Rgb c = videogen::clipColor(index);
    const int want[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k) {
        if (std::abs(p[k] - want[k]) > 12) {
            return ::testing::AssertionFailure()
                   << "pixel " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << " is not picture "
                   << index << "'s " << want[0] << "," << want[1] << "," << want[2];
        }
    }
    return ::testing::AssertionSuccess();
}

// A running scene on the shared table (the widget's clock runs in the shared action manager), the clip's
// folder first in the search paths, every reported event and error line kept.
struct VideoWidgetTest : ::testing::Test {
    ObjectTable& table = ObjectTable::shared();
    SceneGraph graph{table, CM_BUILD_ASSET_DIR};
    std::vector<std::string> savedPaths = FileSystem::instance().searchPaths();
    test::TempDir temp;
    std::vector<int> events;
    std::vector<std::string> errors;
    Scene* scene = nullptr;
    VideoWidget* video = nullptr;
    float clock = 0;

    void SetUp() override {
        setErrorWriter([this](std::string_view line) { errors.emplace_back(line); });
        FileSystem::instance().addSearchPath(CM_CLIP_DIR, true);
        FileSystem::instance().addSearchPath(temp.path(), true);
        setWidgetRouter("VideoPlayer", [this](Handle, int type) { events.push_back(type); });
        scene = &graph.create<Scene>();
        graph.runWithScene(*scene);
        video = make(kClip);
    }
    void TearDown() override {
        ActionManager::shared().clear();
        clearWidgetRouters();
        scene = nullptr;
        video = nullptr;
        graph.popScene();
        graph.beginFrame();
        table.clear();
        FileSystem::instance().setSearchPaths(savedPaths);
        setErrorWriter(nullptr);
    }

    VideoWidget* make(const std::string& file) {
        auto& widget = graph.create<VideoWidget>(file);
        widget.setContentSize({540, 960});
        widget.setFullScreenEnabled(true);
        widget.setKeepAspectRatioEnabled(true);
        widget.addEventListener();
        scene->addChild(widget);
        return &widget;
    }
    // Steps frames of 1/60 s until `seconds` of running time have passed.
    void runUntil(float seconds) {
        while (clock + kFrame / 2 < seconds) {
            ActionManager::shared().update(kFrame);
            clock += kFrame;
        }
    }
    int count(int type) const { return static_cast<int>(std::count(events.begin(), events.end(), type)); }
    ::testing::AssertionResult showing(size_t index) const {
        const Texture* picture = video->picture();
        if (!picture) {
            return ::testing::AssertionFailure() << "no picture";
        }
        const int x = picture->width() / 2, y = picture->height() / 3;
        return isClipColor(&picture->pixels()[static_cast<size_t>(y * picture->width() + x) * 4], index);
    }
    bool logged(std::string_view text) const {
        return std::any_of(errors.begin(), errors.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

TEST_F(VideoWidgetTest, PicturesFollowTheFilesRateInOrderAndTheEndIsReportedOnceAfterItsLength) {
    ASSERT_TRUE(video->play());
    EXPECT_EQ(events, std::vector<int>{widget_event::kVideoPlaying});
    ASSERT_TRUE(showing(0));
    EXPECT_EQ(video->picture()->width(), 180);
    EXPECT_EQ(video->picture()->height(), 320);
    runUntil(0.15f);
    EXPECT_TRUE(showing(1));
    runUntil(0.55f);
    EXPECT_TRUE(showing(5));
    runUntil(0.95f);
    EXPECT_TRUE(showing(9));
    EXPECT_EQ(count(widget_event::kVideoCompleted), 0);
    runUntil(1.05f);
    EXPECT_EQ(count(widget_event::kVideoCompleted), 1);
    EXPECT_EQ(video->picture(), nullptr);
    EXPECT_FALSE(video->isPlaying());
    runUntil(2.0f);
    EXPECT_EQ(count(widget_event::kVideoCompleted), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(VideoWidgetTest, PauseHoldsThePictureAndResumeGoesOnFromIt) {
    ASSERT_TRUE(video->play());
    runUntil(0.25f);
    ASSERT_TRUE(showing(2));
    ASSERT_TRUE(video->pause());
    runUntil(2.0f);
    EXPECT_TRUE(showing(2));
    EXPECT_EQ(count(widget_event::kVideoCompleted), 0);
    // play() on a paused video goes on as resume() does.
    ASSERT_TRUE(video->play());
    runUntil(2.12f);
    EXPECT_TRUE(showing(3));
    EXPECT_FALSE(video->resume());
    runUntil(3.0f);
    EXPECT_EQ(count(widget_event::kVideoCompleted), 1);
    EXPECT_EQ(events, (std::vector<int>{0, 1, 0, 3}));
}

TEST_F(VideoWidgetTest, StopClosesTheFileWithoutAnEndAndPlayStartsAgainFromTheStart) {
    ASSERT_TRUE(video->play());
    runUntil(0.45f);
    ASSERT_TRUE(video->stop());
    EXPECT_EQ(video->picture(), nullptr);
    EXPECT_FALSE(video->pause());
    runUntil(2.0f);
    EXPECT_EQ(count(widget_event::kVideoCompleted), 0);
    ASSERT_TRUE(video->play());
    EXPECT_TRUE(showing(0));
    EXPECT_EQ(count(widget_event::kVideoStopped), 1);
}

// A file that cannot be played at all is logged and its end reported at the next frame; one cut short
// plays up to the cut and ends there.
TEST_F(VideoWidgetTest, BadFilesAreLoggedAndEndCleanly) {
    {
        std::ofstream(temp.file("notes.mp4")) << "not a video, only some text\n";
        const std::string whole = readAll(std::string(CM_CLIP_DIR) + kClip);
        ASSERT_GT(whole.size(), 2000u);
        std::ofstream(temp.file("cut.mp4"), std::ios::binary) << whole.substr(0, whole.size() / 2);
    }
    struct Case {
        std::string file;
        bool plays;
        std::string error;
    };
    const Case cases[] = {
        {"missing.mp4", false, "video \"missing.mp4\" cannot be played: no such file"},
        {"notes.mp4", false, "video \"notes.mp4\" cannot be played: not a video file"},
        {"cut.mp4", true, "video \"cut.mp4\" stops early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        events.clear();
        errors.clear();
        video->removeFromParent();
        video = make(c.file);
        const float start = clock;
        EXPECT_EQ(video->play(), c.plays);
        if (c.plays) {
            EXPECT_TRUE(showing(0));
        }
        runUntil(start + 2.0f);
        EXPECT_EQ(count(widget_event::kVideoCompleted), 1);
        EXPECT_TRUE(logged(c.error)) << (errors.empty() ? "no error" : errors[errors.size() / 2]);
    }
}

TEST_F(VideoWidgetTest, ThePictureFillsTheBoxFullScreenKeepingItsAspectWhenAsked) {
    ASSERT_TRUE(video->play());
    video->setContentSize({540, 540});
    struct Case {
        bool fullScreen, keepAspect;
        Rect2 area;
    };
    const Case cases[] = {
        {true, true, {118.125f, 0, 303.75f, 540}},
        {true, false, {0, 0, 540, 540}},
        // Not full screen, a picture smaller than the box keeps its own size.
        {false, true, {180, 110, 180, 320}},
    };
    for (const Case& c : cases) {
        video->setFullScreenEnabled(c.fullScreen);
        video->setKeepAspectRatioEnabled(c.keepAspect);
        const Rect2 area = video->pictureArea();
        EXPECT_FLOAT_EQ(area.x, c.area.x);
        EXPECT_FLOAT_EQ(area.y, c.area.y);
        EXPECT_FLOAT_EQ(area.width, c.area.width);
        EXPECT_FLOAT_EQ(area.height, c.area.height);
    }
}

TEST_F(VideoWidgetTest, TheGlBackendDrawsEachPictureFullScreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<GlBackend> backend;
    try {
        backend = std::make_unique<GlBackend>(graph);
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    const std::string shot = temp.file("shot.png");
    auto centre = [&] {
        backend->render();
        EXPECT_TRUE(backend->saveScreenshot(shot));
        const auto image = cm::testing::loadPng(shot);
        EXPECT_TRUE(image) << SDL_GetError();
        return image ? std::vector<uint8_t>(image->at(270, 480), image->at(270, 480) + 3)
                     : std::vector<uint8_t>(3);
    };
    ASSERT_TRUE(video->play());
    EXPECT_TRUE(isClipColor(centre().data(), 0));
    runUntil(0.35f);
    EXPECT_TRUE(isClipColor(centre().data(), 3));
}

TEST_F(VideoWidgetTest, TheClipsSoundGoesToTheMixerAndHoldsWhilePaused) {
    ASSERT_TRUE(video->play());
    const VideoSound* sound = video->sound();
    ASSERT_NE(sound, nullptr) << "the mixer did not open (SDL_AUDIODRIVER=dummy serves tests)";
    EXPECT_TRUE(sound->isLive());
    EXPECT_GT(sound->queued(), 0u);
    ASSERT_TRUE(video->pause());
    const size_t held = sound->queued();
    SDL_Delay(50);
    EXPECT_EQ(sound->queued(), held);
    video->stop();
    EXPECT_EQ(video->sound(), nullptr);
}

TEST(VideoSoundTest, MixingAddsQueuedSamplesSaturatedAndPausedMixesNothing) {
    VideoSound sound(false);
    const int16_t queued[] = {5, 10000, -10000, 7};
    sound.push(queued, 2);
    int16_t stream[] = {100, 30000, -30000, 0, 9, 9};
    sound.setPaused(true);
    sound.mixInto(stream, 6);
    EXPECT_EQ(stream[0], 100);
    EXPECT_EQ(sound.queued(), 4u);
    sound.setPaused(false);
    sound.mixInto(stream, 6);
    EXPECT_EQ(std::vector<int16_t>(stream, stream + 6), (std::vector<int16_t>{105, 32767, -32768, 7, 9, 9}));
    EXPECT_EQ(sound.queued(), 0u);
    // At most two seconds wait; older samples give way.
    const std::vector<int16_t> second(static_cast<size_t>(sound.rate()) * 2, 1);
    for (int i = 0; i < 3; ++i) {
        sound.push(second.data(), sound.rate());
    }
    EXPECT_EQ(sound.queued(), static_cast<size_t>(sound.rate()) * 2 * 2);
}

// The newer sound takes the mixer's hook; the older one ending must not take it from the newer.
TEST(VideoSoundTest, AnOlderSoundEndingLeavesTheNewerOneMixed) {
    auto older = std::make_unique<VideoSound>();
    VideoSound newer;
    ASSERT_TRUE(older->isLive() && newer.isLive()) << "the mixer did not open (SDL_AUDIODRIVER=dummy)";
    const std::vector<int16_t> second(static_cast<size_t>(newer.rate()) * newer.channels(), 1);
    newer.push(second.data(), newer.rate());
    older.reset();
    for (int waited = 0; waited < 2000 && newer.queued() == second.size(); waited += 10) {
        SDL_Delay(10);
    }
    EXPECT_LT(newer.queued(), second.size());
}

TEST(VideoDecoderTest, TheClipsSoundComesOutAtTheAskedRateForItsLength) {
    std::string error;
    auto decoder = VideoDecoder::openFile(std::string(CM_CLIP_DIR) + kClip, &error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_TRUE(decoder->hasSound());
    EXPECT_DOUBLE_EQ(decoder->frameDuration(), 0.1);
    long frames = 0;
    int16_t loudest = 0;
    ASSERT_TRUE(decoder->setSoundOutput(22050, 2, [&](const int16_t* samples, int count) {
        frames += count;
        for (int i = 0; i < count * 2; ++i) {
            loudest = std::max<int16_t>(loudest, samples[i]);
        }
    }));
    VideoFrame picture;
    int pictures = 0;
    while (decoder->decodeFrame(picture)) {
        ++pictures;
    }
    EXPECT_EQ(pictures, 10);
    EXPECT_EQ(decoder->error(), "");
    // The encoder's priming and the last packet's padding move the count a little.
    EXPECT_NEAR(frames, 22050, 2048);
    EXPECT_GT(loudest, 5000);  // the tone is at 0.3 of full scale
}

// A sound stream whose frames change from two channels to one half-way (MPEG-TS, MPEG-1 pictures,
// MP2 sound: 40 frames of 1152 samples at 44.1 kHz); the resampler was set up for the first frames.
TEST(VideoDecoderTest, SoundThatChangesItsChannelsMidwayIsConvertedThroughout) {
    std::string error;
    auto decoder = VideoDecoder::openFile(test::sourcePath("tests/host/fixtures/sound-goes-mono.ts"), &error);
    ASSERT_TRUE(decoder) << error;
    long frames = 0;
    ASSERT_TRUE(decoder->setSoundOutput(22050, 2, [&](const int16_t*, int count) { frames += count; }));
    VideoFrame picture;
    while (decoder->decodeFrame(picture)) {
    }
    EXPECT_EQ(decoder->error(), "");
    // Both halves come out: about 1.04 s, less the last packets still in the decoder.
    EXPECT_GT(frames, 22050 * 8 / 10);
}

}  // namespace
}  // namespace cm::host

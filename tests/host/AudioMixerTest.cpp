/*
 * Plays two generated WAV files through the mixer and compares its answers with SDL_mixer's own
 * state. The central rule is that an id stands for one play, so an id whose play is over must have
 * no effect on whatever plays now, for effects and for music alike. Loading problems do not throw:
 * they give the id 0 and a line to the error writer, which the fixture collects to check what was
 * logged and how often.
 */
#include "host/AudioMixer.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "support/TempDir.h"

namespace cm::host {
namespace {

// A second of 16-bit mono silence as a WAV file.
void writeWav(const std::string& path) {
    // One second at two bytes a sample: 22050 * 2 = 44100 bytes of data.
    const uint32_t rate = 22050;
    const uint32_t dataSize = rate * 2;
    std::ofstream out(path, std::ios::binary);
    // Writes the bytes in the machine's own order. WAV fields are little-endian, so this relies on
    // a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of
    // the data chunk's head make 36, plus the samples.
    u32(36 + dataSize);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataSize);
    const std::vector<char> silence(dataSize, 0);
    out.write(silence.data(), dataSize);
}

// SDL's dummy driver unless the environment names one; set before any mixer opens.
const bool kDummyDriver = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// The mixer on SDL's dummy driver, reading sounds from a temporary folder.
class AudioMixerTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::vector<std::string> errors;
    // Declared after the folder its path function reads, so it is destroyed before that folder.
    AudioMixer mixer{[this](const std::string& path) { return dir.file(path); }};

    void SetUp() override {
        setErrorWriter([this](std::string_view line) { errors.emplace_back(line); });
        writeWav(dir.file("a.wav"));
        writeWav(dir.file("b.wav"));
        // Must hold before the mixer opens, as SDL reads the driver's name from the environment.
        // It also holds when the variable was set already, because setenv then leaves it alone and
        // still returns 0.
        ASSERT_TRUE(kDummyDriver);
        ASSERT_TRUE(mixer.open());
    }
    // The writer captures the fixture, so it is taken out before the fixture goes away.
    void TearDown() override { setErrorWriter({}); }
    bool errorsMention(const std::string& text) const {
        for (const std::string& line : errors) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(AudioMixerTest, EffectIdsNameOnePlaySoAReusedChannelIsNotStoppedByAnOldId) {
    // Looped, so the one-second sound cannot end by itself between the checks.
    const AudioId first = mixer.playEffect("a.wav", true, 1);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(mixer.isEffectPlaying(first));
    mixer.stopEffect(first);
    EXPECT_FALSE(mixer.isEffectPlaying(first));

    // The freed channel is taken again; the old id must not reach the new play.
    const AudioId second = mixer.playEffect("b.wav", true, 0.5f);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    mixer.stopEffect(first);
    mixer.pauseEffect(first);
    EXPECT_TRUE(mixer.isEffectPlaying(second));
    // Asked for channel -1, SDL_mixer returns the number of paused channels, so 0 shows that the
    // old id paused nothing.
    EXPECT_EQ(Mix_Paused(-1), 0);

    mixer.pauseEffect(second);
    EXPECT_EQ(Mix_Paused(-1), 1);
    mixer.resumeEffect(second);
    EXPECT_EQ(Mix_Paused(-1), 0);
    mixer.pauseAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 1);
    mixer.resumeAllEffects();
    mixer.stopEffect(second);
    EXPECT_FALSE(mixer.isEffectPlaying(second));
    EXPECT_TRUE(errors.empty());
}

TEST_F(AudioMixerTest, MusicIdOnlyActsOnTheCurrentMusic) {
    const AudioId music = mixer.playMusic("a.wav", true, 1);
    ASSERT_NE(music, 0u);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // An id that does not belong to the current music leaves it playing.
    mixer.pauseMusic(music + 1);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    mixer.pauseMusic(music);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    // Without an id the call acts on whatever music is current.
    mixer.resumeMusic(std::nullopt);
    EXPECT_EQ(Mix_PausedMusic(), 0);

    // A new music replaces the old, whose id then does nothing.
    const AudioId next = mixer.playMusic("b.wav", true, 1);
    mixer.stopMusic(music);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    mixer.stopMusic(next);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(AudioMixerTest, AMissingOrUnreadableSoundIsLoggedOnceAndPlaysNothing) {
    std::ofstream(dir.file("broken.mp3")) << "not a sound";
    for (const std::string name : {"missing.mp3", "broken.mp3"}) {
        SCOPED_TRACE(name);
        errors.clear();
        EXPECT_EQ(mixer.playEffect(name, false, 1), 0u);
        EXPECT_TRUE(errorsMention("sound \"" + name + "\" cannot be loaded"));
        // The failure is remembered: preloading and playing the same name again must add no
        // further line.
        const size_t logged = errors.size();
        mixer.preloadEffect(name);
        EXPECT_EQ(mixer.playEffect(name, true, 1), 0u);
        EXPECT_EQ(errors.size(), logged);
        // An id that was never given does nothing.
        mixer.stopEffect(0);

        // Music is loaded apart from effects, so the same name gets its own message even after it
        // has failed as an effect.
        EXPECT_EQ(mixer.playMusic(name, true, 1), 0u);
        EXPECT_TRUE(errorsMention("music \"" + name + "\" cannot be loaded"));
    }
    // Preloading loads once; a later play reuses it.
    errors.clear();
    // The empty piece between the two commas must be skipped; tried as a path, it would log an
    // error and fail the check below.
    mixer.preloadEffectList("a.wav,,b.wav");
    mixer.preloadMusic("a.wav");
    EXPECT_NE(mixer.playEffect("a.wav", false, 1), 0u);
    EXPECT_TRUE(mixer.isAllLoaded());
    EXPECT_TRUE(errors.empty());
}

TEST(AudioListTest, SplitsOnCommasAndSkipsEmptyPieces) {
    struct Case {
        std::string joined;
        std::vector<std::string> paths;
    };
    for (const Case& c : {Case{"", {}}, Case{"a.mp3", {"a.mp3"}}, Case{"a.mp3,b.mp3", {"a.mp3", "b.mp3"}},
                          Case{",a.mp3,,b.mp3,", {"a.mp3", "b.mp3"}}}) {
        EXPECT_EQ(splitAudioList(c.joined), c.paths) << c.joined;
    }
}

}  // namespace
}  // namespace cm::host

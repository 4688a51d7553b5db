#pragma once
// The host's audio: music (one at a time) and sound effects by resource path.
// `AudioMixer` plays through SDL2_mixer; `AudioRecorder` only writes down
// what it was asked, for tests. A sound that cannot be opened is a logged
// error and plays nothing; no operation throws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cm::host {

// Ids handed out for music and effects; 0 names nothing.
using AudioId = uint32_t;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Replaces the music playing; 0 when it cannot be played.
    virtual AudioId playMusic(const std::string& path, bool loop, float volume) = 0;
    // An id acts only on that music while it is the current one; nothing acts on whatever music is current.
    virtual void stopMusic(std::optional<AudioId> id) = 0;
    virtual void pauseMusic(std::optional<AudioId> id) = 0;
    virtual void resumeMusic(std::optional<AudioId> id) = 0;
    virtual void preloadMusic(const std::string& path) = 0;

    // Volume from 0 to 1; 0 when it cannot be played.
    virtual AudioId playEffect(const std::string& path, bool loop, float volume) = 0;
    // A finished or replaced effect's id does nothing.
    virtual void stopEffect(AudioId id) = 0;
    virtual void pauseEffect(AudioId id) = 0;
    virtual void resumeEffect(AudioId id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    // Several paths joined by ",", in one call.
    virtual void preloadEffectList(const std::string& joinedPaths) = 0;
    // Whether every preload has finished loading.
    virtual bool isAllLoaded() const = 0;
};

// The device the engine layer plays through: the one set, else a process-wide AudioMixer.
AudioDevice& audioDevice();
// Null restores the default. The device must outlive its use.
void setAudioDevice(AudioDevice* device);

// Splits a ","-joined list, skipping empty pieces.
std::vector<std::string> splitAudioList(std::string_view joined);

}  // namespace cm::host

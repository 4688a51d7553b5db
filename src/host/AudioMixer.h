#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/AudioDevice.h"

// SDL2_mixer's own types, kept out of this header.
struct Mix_Chunk;
struct _Mix_Music;

namespace cm::host {

// SDL2_mixer opened with SDL's audio subsystem on the first operation that needs it (SDL's
// dummy driver serves headless runs). Sounds load synchronously and are kept until the device
// goes; a path that fails to load is logged once and stays silent.
class AudioMixer : public AudioDevice {
public:
    // Maps a resource path to a file; by default the host's search paths, then the asset folder.
    using Resolver = std::function<std::string(const std::string& path)>;

    explicit AudioMixer(Resolver resolver = {});
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    AudioId playMusic(const std::string& path, bool loop, float volume) override;
    void stopMusic(std::optional<AudioId> id) override;
    void pauseMusic(std::optional<AudioId> id) override;
    void resumeMusic(std::optional<AudioId> id) override;
    void preloadMusic(const std::string& path) override;

    AudioId playEffect(const std::string& path, bool loop, float volume) override;
    void stopEffect(AudioId id) override;
    void pauseEffect(AudioId id) override;
    void resumeEffect(AudioId id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void preloadEffectList(const std::string& joinedPaths) override;
    bool isAllLoaded() const override { return true; }

    // Opens the mixer when it is not yet open; false (logged once) when it cannot be opened.
    bool open();
    bool isOpen() const { return m_open; }
    // Whether the effect of this id is still sounding (paused counts).
    bool isEffectPlaying(AudioId id) const;

private:
    // The channel of a live effect id, or -1.
    int channelOf(AudioId id) const;
    // Loaded on first ask; null (logged once) when it cannot be.
    Mix_Chunk* effectSound(const std::string& path);
    _Mix_Music* musicSound(const std::string& path);
    bool isCurrentMusic(std::optional<AudioId> id) const;
    AudioId takeId();

    Resolver m_resolver;
    bool m_open = false;
    bool m_openFailed = false;
    std::map<std::string, Mix_Chunk*> m_effects;
    std::map<std::string, _Mix_Music*> m_music;
    // The id each channel last played.
    std::vector<AudioId> m_channelIds;
    AudioId m_nextId = 1;
    AudioId m_musicId = 0;
};

}  // namespace cm::host

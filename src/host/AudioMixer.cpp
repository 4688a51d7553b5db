/*
 * Plays music and effects through SDL2_mixer, opening the device on the first play or preload.
 * Those calls go through open(), then a cache that loads a sound by path and keeps it, failures
 * included, until the destructor. Music has one current id; effects have a table with one id per
 * mixer channel. Stop, pause and resume look their id up there first, so an outdated id has no
 * effect. Both kinds of id come from one counter.
 */
#include "host/AudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "core/Log.h"
#include "host/FileSystem.h"
#include "host/HostApp.h"

namespace cm::host {

namespace {

// Enough for bursts of rate-limited effects over a few loops.
constexpr int kChannels = 32;

// Values outside 0 to 1 are clamped before scaling to the mixer's range of 0 to 128, so 0.5 gives
// 64 and 3.0 gives 128.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// A resource name through the host's search paths, else under the asset folder.
std::string defaultResolve(const std::string& path) {
    const FileSystem& files = FileSystem::instance();
    if (files.isFileExist(path)) {
        return files.fullPathForFilename(path);
    }
    // The error code overload keeps a file system failure from throwing; it then counts as not
    // found.
    std::error_code ec;
    const std::filesystem::path inAssets = std::filesystem::path(HostApp::instance().assetPath()) / path;
    if (std::filesystem::is_regular_file(inAssets, ec)) {
        return inAssets.string();
    }
    // Found in neither place, the path goes on unchanged, and the load decides whether it opens.
    return path;
}

// A sound kept by path; one that fails to load is logged and remembered as null.
template <class Sound, class Load>
Sound* cachedLoad(std::map<std::string, Sound*>& cache, const std::string& path, std::string_view kind,
                  const Load& load) {
    // A remembered null is returned here too, so a file that appears after a failed load is not
    // picked up while this mixer lives.
    if (auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    Sound* sound = load(path);
    if (sound == nullptr) {
        logError(fmt::format("{} \"{}\" cannot be loaded: {}", kind, path, Mix_GetError()));
    }
    cache.emplace(path, sound);
    return sound;
}

}  // namespace

AudioMixer::AudioMixer(Resolver resolver)
    : m_resolver(resolver ? std::move(resolver) : Resolver(defaultResolve)) {}

AudioMixer::~AudioMixer() {
    // Loads happen only after open() succeeded, so an unopened mixer has no sounds to free and no
    // subsystem to quit.
    if (!m_open) {
        return;
    }
    // Playback stops before the sounds it reads from are freed, and they are freed while the
    // device is still open. The shutdown then undoes open() in reverse order.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : m_effects) {
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
        }
    }
    for (auto& [path, music] : m_music) {
        if (music != nullptr) {
            Mix_FreeMusic(music);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioMixer::open() {
    // Opening is tried once. After a failure later calls return false at once, which also keeps
    // the error from being logged for each sound.
    if (m_open || m_openFailed) {
        return m_open;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_openFailed = true;
        logError(fmt::format("audio cannot start, sounds stay silent: {}", SDL_GetError()));
        return false;
    }
    // A decoder that is missing shows as a logged error when a file of its kind loads.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        m_openFailed = true;
        logError(fmt::format("audio device cannot open, sounds stay silent: {}", Mix_GetError()));
        // Undoes the two earlier steps here, because the destructor does nothing while m_open is
        // false.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const int channels = Mix_AllocateChannels(kChannels);
    // The table is sized by the channel count the mixer reports, since channel numbers index it
    // directly. 0 marks a channel that has played nothing yet.
    m_channelIds.assign(static_cast<size_t>(channels), 0);
    m_open = true;
    return true;
}

AudioId AudioMixer::takeId() {
    // The unsigned counter wraps to 0 after 4294967295. That value means "nothing", so it is
    // skipped and numbering starts again at 1.
    if (m_nextId == 0) {
        m_nextId = 1;
    }
    return m_nextId++;
}

Mix_Chunk* AudioMixer::effectSound(const std::string& path) {
    return cachedLoad(m_effects, path, "sound", [this](const std::string& p) -> Mix_Chunk* {
        // The file is closed here: the mixer's own close is skipped when a file is shorter than a header.
        SDL_RWops* file = SDL_RWFromFile(m_resolver(p).c_str(), "rb");
        if (file == nullptr) {
            return nullptr;
        }
        // The whole sound is decoded into memory, so the chunk stays usable after its file is
        // closed.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 0);
        SDL_RWclose(file);
        return chunk;
    });
}

_Mix_Music* AudioMixer::musicSound(const std::string& path) {
    return cachedLoad(m_music, path, "music",
                      [this](const std::string& p) { return Mix_LoadMUS(m_resolver(p).c_str()); });
}

AudioId AudioMixer::playMusic(const std::string& path, bool loop, float volume) {
    if (!open()) {
        return 0;
    }
    Mix_Music* music = musicSound(path);
    // A load failure returns before the mixer is touched, so music already playing goes on and
    // keeps its id.
    if (music == nullptr) {
        return 0;
    }
    // Set before the start, so the new music does not begin at the previous volume.
    Mix_VolumeMusic(mixerVolume(volume));
    // For music the number is how many times to play, with -1 for endless.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        logError(fmt::format("music \"{}\" cannot be played: {}", path, Mix_GetError()));
        // With no current id, stop, pause and resume do nothing until another music starts.
        m_musicId = 0;
        return 0;
    }
    m_musicId = takeId();
    return m_musicId;
}

bool AudioMixer::isCurrentMusic(std::optional<AudioId> id) const {
    // Music that ended by itself still counts as current, because its id is cleared only by a stop
    // or a failed play.
    return m_open && m_musicId != 0 && (!id || *id == m_musicId);
}

void AudioMixer::stopMusic(std::optional<AudioId> id) {
    if (isCurrentMusic(id)) {
        Mix_HaltMusic();
        m_musicId = 0;
    }
}

void AudioMixer::pauseMusic(std::optional<AudioId> id) {
    if (isCurrentMusic(id)) {
        Mix_PauseMusic();
    }
}

void AudioMixer::resumeMusic(std::optional<AudioId> id) {
    if (isCurrentMusic(id)) {
        Mix_ResumeMusic();
    }
}

void AudioMixer::preloadMusic(const std::string& path) {
    if (open()) {
        musicSound(path);
    }
}

AudioId AudioMixer::playEffect(const std::string& path, bool loop, float volume) {
    if (!open()) {
        return 0;
    }
    Mix_Chunk* chunk = effectSound(path);
    if (chunk == nullptr) {
        return 0;
    }
    // The channel is picked first so that its volume is set before it sounds.
    const int channel = Mix_GroupAvailable(-1);
    // No playing effect is cut off to make room; the new one is dropped. Looping and paused
    // effects keep their channels occupied.
    if (channel < 0) {
        print(fmt::format("sound \"{}\" not played: all {} channels are busy", path, m_channelIds.size()));
        return 0;
    }
    Mix_Volume(channel, mixerVolume(volume));
    // Unlike for music, the number counts extra repeats, so 0 plays the effect once.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        logError(fmt::format("sound \"{}\" cannot be played: {}", path, Mix_GetError()));
        return 0;
    }
    // Channels are reused, so an id names one play on one channel.
    const AudioId id = takeId();
    // Overwriting the entry retires the channel's former id. If id 5 ended on channel 3 and id 9
    // starts there, stopEffect(5) no longer finds a channel and cannot stop id 9.
    m_channelIds[static_cast<size_t>(channel)] = id;
    return id;
}

int AudioMixer::channelOf(AudioId id) const {
    if (!m_open || id == 0) {
        return -1;
    }
    auto it = std::find(m_channelIds.begin(), m_channelIds.end(), id);
    if (it == m_channelIds.end()) {
        return -1;
    }
    const int channel = static_cast<int>(it - m_channelIds.begin());
    // An id stays in the table after its sound ends, until the channel is reused, so finding it
    // does not prove that it still sounds.
    return Mix_Playing(channel) != 0 ? channel : -1;
}

bool AudioMixer::isEffectPlaying(AudioId id) const {
    return channelOf(id) >= 0;
}

void AudioMixer::stopEffect(AudioId id) {
    if (const int channel = channelOf(id); channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

void AudioMixer::pauseEffect(AudioId id) {
    if (const int channel = channelOf(id); channel >= 0) {
        Mix_Pause(channel);
    }
}

void AudioMixer::resumeEffect(AudioId id) {
    if (const int channel = channelOf(id); channel >= 0) {
        Mix_Resume(channel);
    }
}

void AudioMixer::pauseAllEffects() {
    if (m_open) {
        // -1 addresses all effect channels. Music is not one of them and plays on.
        Mix_Pause(-1);
    }
}

void AudioMixer::resumeAllEffects() {
    if (m_open) {
        Mix_Resume(-1);
    }
}

void AudioMixer::preloadEffect(const std::string& path) {
    if (open()) {
        effectSound(path);
    }
}

void AudioMixer::preloadEffectList(const std::string& joinedPaths) {
    for (const std::string& path : splitAudioList(joinedPaths)) {
        preloadEffect(path);
    }
}

}  // namespace cm::host

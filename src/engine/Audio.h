#pragma once
// The single audio service: music and sound effects by file name under the
// player's two switches, counted pauses (the video player pauses everything
// while it shows), rate limits for effects that fire in bursts, looping effects
// kept by name, and preloading sliced over application frames.
//
// Sections: the back ends (one per platform over the host's audio device), then
// the service.

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/NativeCall.h"
#include "core/Timer.h"
#include "core/UpdateList.h"
#include "host/AudioDevice.h"

namespace cm {

class Application;

using AudioId = host::AudioId;

// ---- Back ends --------------------------------------------------------------
// Sound names are plain ("button.mp3"); each back end maps them to what its
// platform's host expects, by default the name under its sound folder and
// every operation passed on. Ids are the host's, handed back unchanged; nothing
// is given when the host could not play.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    virtual void init() {}
    // Looping, volume 1.
    virtual std::optional<AudioId> playBackground(const std::string& name);
    virtual void stopBackground(AudioId id) { m_device.stopMusic(id); }
    virtual void pauseBackground(AudioId id) { m_device.pauseMusic(id); }
    virtual void resumeBackground(AudioId id) { m_device.resumeMusic(id); }
    virtual void preloadBackground(const std::string& name) { m_device.preloadMusic(path(name)); }
    virtual std::optional<AudioId> playEffect(const std::string& name, bool isLoop, float volume = 1);
    virtual void stopEffect(AudioId id) { m_device.stopEffect(id); }
    // One effect; our host can pause a single play, so every back end does.
    virtual void pauseEffect(AudioId id) { m_device.pauseEffect(id); }
    virtual void resumeEffect(AudioId id) { m_device.resumeEffect(id); }
    virtual void pauseAllEffect() { m_device.pauseAllEffects(); }
    virtual void resumeAllEffect() { m_device.resumeAllEffects(); }
    virtual void preloadEffect(const std::string& name) { m_device.preloadEffect(path(name)); }
    // Each name in order.
    virtual void preloadEffectList(const std::vector<std::string>& nameList);
    virtual bool isAllSoundLoadFinish() const { return true; }

protected:
    AudioBackend(host::AudioDevice& device, std::string_view folder) : m_device(device), m_folder(folder) {}
    std::string path(const std::string& name) const { return m_folder + name; }

    host::AudioDevice& m_device;
    std::string m_folder;
};

// Android: names go over bare; the music is the one host music, whatever id is handed in.
class AndroidAudio : public AudioBackend {
public:
    explicit AndroidAudio(host::AudioDevice& device) : AudioBackend(device, "") {}
    void stopBackground(AudioId) override { m_device.stopMusic(std::nullopt); }
    void preloadBackground(const std::string&) override {}
    // One host call with the names joined by ",".
    void preloadEffectList(const std::vector<std::string>& nameList) override;
    bool isAllSoundLoadFinish() const override { return m_device.isAllLoaded(); }
};

// The desktop: the id-based player, names under "Sounds/"; all-effect pause and resume do nothing.
class OpenAudio : public AudioBackend {
public:
    explicit OpenAudio(host::AudioDevice& device) : AudioBackend(device, "Sounds/") {}
    void pauseAllEffect() override {}
    void resumeAllEffect() override {}
};

// Every other platform (iOS): the simple audio engine, names under "Sounds/"; the background
// music is the one music, whatever id is handed in.
class SimpleAudio : public AudioBackend {
public:
    explicit SimpleAudio(host::AudioDevice& device) : AudioBackend(device, "Sounds/") {}
    void stopBackground(AudioId) override { m_device.stopMusic(std::nullopt); }
    void pauseBackground(AudioId) override { m_device.pauseMusic(std::nullopt); }
    void resumeBackground(AudioId) override { m_device.resumeMusic(std::nullopt); }
};

// ---- The service ------------------------------------------------------------
class Audio : public Updatable {
public:
    // Window in seconds and most plays within it.
    struct Limit {
        double window;
        int plays;
    };

    // Made with the platform's back end over the host's device (when the engine layer loads).
    static Audio& getInstance();
    static void destroyInstance();
    // AndroidAudio on Android, OpenAudio on the desktop, SimpleAudio otherwise.
    static std::unique_ptr<AudioBackend> makeBackend(Platform platform, host::AudioDevice& device);
    // A name's rate limit: its row of the table, else (0.3, 2).
    static Limit limitFor(std::string_view name);
    static const std::vector<std::string_view>& menuSoundList();
    static const std::vector<std::string_view>& battleSoundList();

    explicit Audio(std::unique_ptr<AudioBackend> backend);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Starts the back end, enters the application's update set for good, reads the switches.
    void init(Application& application);
    // Steps the service's timer set.
    void update(float delta) override;

    // Music. A name asked for while music is off plays when music is switched on.
    void playBackground(const std::string& name);
    void stopBackground();
    void pauseBackground();
    void resumeBackground();
    void preloadBackground(const std::string& name);
    void openBackground();
    void closeBackground();

    // Effects; an empty name is no name.
    std::optional<AudioId> playEffect(const std::string& name, bool isLoop = false);
    void stopEffect(std::optional<AudioId> id);
    std::optional<AudioId> playEffectLimit(const std::string& name, float volume = 1);
    void openAllEffect();
    void closeAllEffect();
    void preloadEffect(const std::string& name);
    // Taken by value: the caller's list stays as it is.
    void preloadEffectList(std::vector<std::string> nameList);
    void unloadEffect(const std::string&) {}

    void playLoopEffect(const std::string& name);
    void stopLoopEffect(const std::string& name);
    void pauseLoopEffect(const std::string& name);
    void resumeLoopEffect(const std::string& name);
    void stopAllLoopEffect();
    void pauseAllLoopEffect();
    void resumeAllLoopEffect();
    void stopAllEffect() { stopAllLoopEffect(); }

    // Counted: the first pause pauses, the resume that brings the count back to 0 resumes.
    void pauseAllEffect();
    void resumeAllEffect();
    void pauseAll();
    void resumeAll();
    void stop();
    void clear() {}
    // The operations of an application listener; the service does not register as one.
    void onEnterBackground() { pauseAll(); }
    void onEnterForeground() { resumeAll(); }

    bool isAllSoundLoadFinish() const;
    void preloadAllBattleSound();
    void preloadAllMenuSound();

    AudioBackend& backend() { return *m_backend; }

    std::unique_ptr<Timer> m_timer;
    bool m_isOpenMusic = true;
    bool m_isOpenSound = true;
    std::string m_lastBackground;
    std::string m_background;
    std::optional<AudioId> m_backgroundID;
    std::map<std::string, int> m_playingAudios;
    std::map<std::string, AudioId> m_loopAudios;
    int m_pauseMusicCount = 0;
    int m_pauseSoundCount = 0;
    bool m_isLoadingEffect = false;
    bool m_isLoadAllBattleSound = false;
    bool m_isLoadAllMenuSound = false;

private:
    class Preloader;

    Application& application();
    // Starts one built-in list; once it has loaded, the other follows.
    void preloadBuiltInList(bool battle);

    std::unique_ptr<AudioBackend> m_backend;
    Application* m_application = nullptr;
    std::vector<std::unique_ptr<Preloader>> m_preloaders;
};

// Makes the service and fills the application's audio hooks (start-up and the stop before a reload).
void loadAudioModule();

}  // namespace cm

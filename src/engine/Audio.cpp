/*
 * Plays music and effects through a back end chosen by platform, under two switches copied from
 * the game settings at init. loadAudioModule hooks the service into the application, whose init
 * then starts it and puts it in the update set. Each frame the service steps its own timers, which
 * give back the plays counted by playEffectLimit, and frees finished preloaders. Preloaders are
 * separate members of the same update set and report their end through m_isLoadingEffect. The
 * built-in battle and menu lists use that flag to load one after the other.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <stdexcept>

#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "engine/Application.h"
#include "engine/GameSetting.h"
#include "host/RunTime.h"

namespace cm {

namespace {

// A preloading frame stops once it has run past this.
constexpr int64_t kPreloadSliceMS = 30;
// Wait before the application's timer looks whether the first built-in list has loaded.
constexpr double kBuiltInWaitSeconds = 0.2;

}  // namespace

// ---- Back ends --------------------------------------------------------------

namespace {
// The host answers 0 when it could not play. Turning that into an empty value keeps 0 from being
// stored as the id of a running sound.
std::optional<AudioId> given(AudioId id) {
    return id != 0 ? std::optional(id) : std::nullopt;
}
}  // namespace

std::optional<AudioId> AudioBackend::playBackground(const std::string& name) {
    return given(m_device.playMusic(path(name), true, 1));
}

std::optional<AudioId> AudioBackend::playEffect(const std::string& name, bool isLoop, float volume) {
    // The iOS engine's pitch 1 and pan 0 are neutral, so only the gain goes over.
    return given(m_device.playEffect(path(name), isLoop, volume));
}

void AudioBackend::preloadEffectList(const std::vector<std::string>& nameList) {
    // Goes through the virtual preloadEffect, so a back end that overrides the single load changes
    // this one too.
    for (const std::string& name : nameList) {
        preloadEffect(name);
    }
}

void AndroidAudio::preloadEffectList(const std::vector<std::string>& nameList) {
    std::string joined;
    for (const std::string& name : nameList) {
        // The comma goes before every name but the first: "a.mp3" and "b.mp3" become
        // "a.mp3,b.mp3".
        if (!joined.empty()) {
            joined += ',';
        }
        joined += name;
    }
    m_device.preloadEffectList(joined);
}

// ---- Tables -----------------------------------------------------------------

Audio::Limit Audio::limitFor(std::string_view name) {
    static const std::map<std::string_view, Limit> kLimits = {
        {"bomb.mp3", {0.3, 3}},           {"npc_shoot1.mp3", {0.2, 4}},     {"npc_attack2.mp3", {0.3, 2}},
        {"skill2_baojian.mp3", {0.2, 3}}, {"boss8_skill4_1.mp3", {0.3, 1}}, {"npc_shoot3.mp3", {0.3, 3}},
        {"npc_shoot5.mp3", {0.2, 2}},     {"npc_shoot8.mp3", {0.2, 4}},     {"npc_shoot2.mp3", {0.4, 1}},
        {"boss_shoot.mp3", {0.15, 3}},    {"boss7_skill1.mp3", {5, 1}},     {"boss7_skill2.mp3", {5, 1}},
        {"boss7_skill5.mp3", {5, 1}},     {"skill2002.mp3", {0.3, 3}},      {"skill2009.mp3", {0.3, 3}},
        {"petskill4.mp3", {0.2, 2}},      {"npc_boom1.mp3", {0.4, 2}},      {"skill2003.mp3", {0.5, 2}},
        {"gun_fire1.mp3", {0.5, 2}},
    };
    // The match includes the extension: "bomb.mp3" gives 3 plays in 0.3 s, while "bomb" falls
    // through to the default of 2.
    auto it = kLimits.find(name);
    return it != kLimits.end() ? it->second : Limit{0.3, 2};
}

const std::vector<std::string_view>& Audio::menuSoundList() {
    // Names stand without extension; preloadBuiltInList adds ".mp3". Their order is the loading
    // order, as the preloader takes from the front.
    static const std::vector<std::string_view> kNames = {
        "geneactivation", "gycz",      "zfcz",          "zycz",        "gyjj", "zfjj", "zyjj", "button",
        "equipwin",       "equiplose", "geneevolution", "geneculture", "gywq", "zfwq", "zywq",
    };
    return kNames;
}

const std::vector<std::string_view>& Audio::battleSoundList() {
    // Some names, such as "gyjj" and "zfwq", are in the menu list as well and are handed to the
    // back end again when both lists load.
    static const std::vector<std::string_view> kNames = {
        "rush",           "run",           "jump3",        "sword_attack", "jump1",
        "jump2",          "skill_xuli1",   "skill1_zf3",   "skill2003",    "skill2007",
        "skill2002",      "skill2_huoqiu", "skill2_zf1",   "skill2_feng",  "skill2_zf2",
        "skill1_zf4",     "skill1_zy3",    "skill2_gy2",   "skill2_gy1",   "skill2_zy1",
        "skill2_zy2",     "skill1_gy1",    "skill1_gy3",   "skill1_gy2",   "skill1_zy2",
        "skill2_jiguang", "skill1_zf1",    "skill1_zy1",   "skill1_zy4",   "skill2_baojian2",
        "skill1_zf2",     "bomb5",         "gyjj",         "npc_die3",     "zfjj",
        "zyjj",           "npc_die2",      "zfcz",         "npc_die1",     "gycz",
        "hero_die1",      "thunder",       "zycz",         "zfzhjj",       "gyyx",
        "zyzhjj",         "boss_attack",   "gyzhjj",       "shengji",      "zfwq",
        "gun_fire5",      "heart_beat",    "bomb",         "npc_attack8",  "boss7_skill4",
        "npc_attack6",    "gun_fire4",     "gun_fire2",    "npc_appear",   "npc_attack7",
        "attack_1",       "gun_fire1",     "xuli",         "gun_fire3",    "attack_2",
        "item_pickup",    "open_chest",    "game_win_now", "game_win",     "game_lose",
    };
    return kNames;
}

// ---- Time-sliced preload ----------------------------------------------------

// Loads names from the front of its list on each application frame for about 30 ms, at
// least one a frame, and leaves the update set when the list is empty.
class Audio::Preloader : public Updatable {
public:
    // Keeps references only, so the service and the application must outlive it. The service owns
    // its preloaders.
    Preloader(Audio& audio, Application& application, std::vector<std::string> names)
        : m_audio(audio), m_application(application), m_names(names.begin(), names.end()) {}

    bool done() const { return m_done; }

    void update(float /*delta*/) override {
        const host::RunTime stopwatch = host::RunTime::create();
        while (!m_names.empty()) {
            // Moved out first, because pop_front destroys the element.
            const std::string name = std::move(m_names.front());
            m_names.pop_front();
            m_audio.preloadEffect(name);
            // The clock is read after each load, so a slow file still gets through. With loads of
            // 12 ms the elapsed times are 12, 24 and 36 ms, and the frame stops after the third.
            if (stopwatch.isTimeOut(kPreloadSliceMS)) {
                break;
            }
        }
        // An empty list ends here on its first frame, without loading anything.
        if (m_names.empty()) {
            m_audio.m_isLoadingEffect = false;
            // Only marks itself finished: it is still inside its own update, so the service
            // deletes it later.
            m_done = true;
            m_application.removeFromUpdateList(*this);
        }
    }

private:
    Audio& m_audio;
    Application& m_application;
    std::deque<std::string> m_names;
    bool m_done = false;
};

// ---- The service ------------------------------------------------------------

Audio& Audio::getInstance() {
    return InstanceSlot<Audio>::get(
        [] { return std::make_unique<Audio>(makeBackend(NativeCall::platform(), host::audioDevice())); });
}

void Audio::destroyInstance() {
    InstanceSlot<Audio>::destroy();
}

std::unique_ptr<AudioBackend> Audio::makeBackend(Platform platform, host::AudioDevice& device) {
    switch (platform) {
        case Platform::Android:
            return std::make_unique<AndroidAudio>(device);
        case Platform::Desktop:
            return std::make_unique<OpenAudio>(device);
        case Platform::IOS:
            // iOS shares the return below. With no default label, a compiler can warn when a new
            // platform has no case.
            break;
    }
    return std::make_unique<SimpleAudio>(device);
}

// The timer set exists from construction, so playEffectLimit can set a timer even before init
// replaces the set.
Audio::Audio(std::unique_ptr<AudioBackend> backend)
    : m_timer(Timer::create()), m_backend(std::move(backend)) {}

// Defined here because deleting the held preloaders needs the full Preloader class, which only
// this source file has.
Audio::~Audio() = default;

Application& Audio::application() {
    return m_application != nullptr ? *m_application : Application::getInstance();
}

void Audio::init(Application& app) {
    m_application = &app;
    m_backend->init();
    app.addToUpdateList(*this);
    // Replacing the timer set drops the pending callbacks together with the counts they would
    // lower, so an old callback can't take a play off a new count.
    m_timer = Timer::create();
    m_playingAudios.clear();
    m_loopAudios.clear();
    const GameSetting& settings = GameSetting::getInstance();
    m_isOpenMusic = settings.isOpenMusic;
    m_isOpenSound = settings.isOpenSound;
    m_pauseMusicCount = 0;
    m_pauseSoundCount = 0;
}

void Audio::update(float delta) {
    // Runs in the service's own update, when no preloader is in the middle of its own.
    std::erase_if(m_preloaders, [](const std::unique_ptr<Preloader>& p) { return p->done(); });
    m_timer->update(delta);
}

// ---- Music ------------------------------------------------------------------

void Audio::playBackground(const std::string& name) {
    // Remembered even while music is off, so that openBackground can start it later.
    m_lastBackground = name;
    // Asking for the current track again lets it go on instead of restarting it.
    if (!m_isOpenMusic || name == m_background) {
        return;
    }
    stopBackground();
    m_background = name;
    m_backgroundID = m_backend->playBackground(name);
}

void Audio::stopBackground() {
    if (!m_backgroundID) {
        return;
    }
    m_backend->stopBackground(*m_backgroundID);
    // The current name is cleared so the same track can be started again. m_lastBackground stays,
    // which is what openBackground relies on.
    m_background.clear();
    m_backgroundID.reset();
}

void Audio::pauseBackground() {
    // Counted even with music off or nothing playing, so that nested pairs stay balanced. Two
    // pauses and two resumes give 1, 2, 1, 0; the back end hears only the first and the last.
    ++m_pauseMusicCount;
    if (m_pauseMusicCount == 1 && m_isOpenMusic && m_backgroundID) {
        m_backend->pauseBackground(*m_backgroundID);
    }
}

void Audio::resumeBackground() {
    // Each resume must pair with an earlier pause. Starting from 0 the count would be -1, and the
    // next pause would bring it to 0 and not reach the back end.
    --m_pauseMusicCount;
    if (m_pauseMusicCount == 0 && m_isOpenMusic && m_backgroundID) {
        m_backend->resumeBackground(*m_backgroundID);
    }
}

void Audio::preloadBackground(const std::string& name) {
    if (m_isOpenMusic) {
        m_backend->preloadBackground(name);
    }
}

void Audio::openBackground() {
    // Switched on first, because playBackground returns early while music is off.
    m_isOpenMusic = true;
    if (!m_lastBackground.empty()) {
        playBackground(m_lastBackground);
    }
}

void Audio::closeBackground() {
    stopBackground();
    m_isOpenMusic = false;
}

// ---- Effects ----------------------------------------------------------------

std::optional<AudioId> Audio::playEffect(const std::string& name, bool isLoop) {
    if (name.empty() || !m_isOpenSound) {
        return std::nullopt;
    }
    return m_backend->playEffect(name, isLoop, 1);
}

void Audio::stopEffect(std::optional<AudioId> id) {
    if (id) {
        m_backend->stopEffect(*id);
    }
}

std::optional<AudioId> Audio::playEffectLimit(const std::string& name, float volume) {
    if (!m_isOpenSound || name.empty()) {
        return std::nullopt;
    }
    const Limit limit = limitFor(name);
    // The entry is made with 0 on first use and counts the plays still inside their window.
    int& count = m_playingAudios[name];
    if (count >= limit.plays) {
        return std::nullopt;
    }
    ++count;
    std::optional<AudioId> id = m_backend->playEffect(name, false, volume);
    // Each play sets its own timer, so plays come back one by one. With "bomb.mp3" played at 0,
    // 0.1 and 0.2 s, a fourth at 0.25 s is refused, and about 0.3 s after the first one a place is
    // free again.
    m_timer->setTimer(limit.window, [this, name] {
        // Looks the name up afresh instead of keeping the reference, as the entry may be gone by
        // then. Erasing at 0 keeps only names with recent plays in the map.
        if (auto it = m_playingAudios.find(name); it != m_playingAudios.end() && --it->second <= 0) {
            m_playingAudios.erase(it);
        }
    });
    return id;
}

void Audio::openAllEffect() {
    m_isOpenSound = true;
    m_backend->resumeAllEffect();
}

void Audio::closeAllEffect() {
    // Loops stay in m_loopAudios, since the back end is asked to pause them, not to stop them.
    m_isOpenSound = false;
    m_backend->pauseAllEffect();
}

void Audio::preloadEffect(const std::string& name) {
    if (!name.empty()) {
        m_backend->preloadEffect(name);
    }
}

void Audio::preloadEffectList(std::vector<std::string> nameList) {
    // Raised at once, so isAllSoundLoadFinish is false before the first frame of loading, even for
    // an empty list.
    m_isLoadingEffect = true;
    std::erase_if(m_preloaders, [](const std::unique_ptr<Preloader>& p) { return p->done(); });
    m_preloaders.push_back(std::make_unique<Preloader>(*this, application(), std::move(nameList)));
    // The update set refers to the preloader itself, which stays in place when the vector of
    // pointers grows.
    application().addToUpdateList(*m_preloaders.back());
}

void Audio::playLoopEffect(const std::string& name) {
    if (!m_isOpenSound || name.empty() || m_loopAudios.count(name) != 0) {
        return;
    }
    // Recorded only when the host gave an id, so a loop that failed to start can be asked for
    // again.
    if (std::optional<AudioId> id = m_backend->playEffect(name, true, 1)) {
        m_loopAudios[name] = *id;
    }
}

void Audio::stopLoopEffect(const std::string& name) {
    auto it = m_loopAudios.find(name);
    if (it == m_loopAudios.end()) {
        return;
    }
    // Copied before the erase, which invalidates the iterator. The switch is not consulted, so a
    // loop can be stopped while sound is off.
    const AudioId id = it->second;
    m_loopAudios.erase(it);
    m_backend->stopEffect(id);
}

void Audio::pauseLoopEffect(const std::string& name) {
    auto it = m_loopAudios.find(name);
    if (m_isOpenSound && it != m_loopAudios.end()) {
        m_backend->pauseEffect(it->second);
    }
}

void Audio::resumeLoopEffect(const std::string& name) {
    auto it = m_loopAudios.find(name);
    if (m_isOpenSound && it != m_loopAudios.end()) {
        m_backend->resumeEffect(it->second);
    }
}

void Audio::stopAllLoopEffect() {
    // A copy: each stop takes its entry out.
    const std::map<std::string, AudioId> held = m_loopAudios;
    for (const auto& [name, id] : held) {
        stopLoopEffect(name);
    }
}

// Keeps no count, unlike pauseAllEffect: each call with sound on reaches the back end.
void Audio::pauseAllLoopEffect() {
    if (!m_isOpenSound) {
        return;
    }
    for (const auto& [name, id] : m_loopAudios) {
        m_backend->pauseEffect(id);
    }
}

void Audio::resumeAllLoopEffect() {
    if (!m_isOpenSound) {
        return;
    }
    for (const auto& [name, id] : m_loopAudios) {
        m_backend->resumeEffect(id);
    }
}

// ---- Pause and stop ---------------------------------------------------------

void Audio::pauseAllEffect() {
    // Follows the same counting as the music, but without looking at the sound switch.
    if (++m_pauseSoundCount == 1) {
        m_backend->pauseAllEffect();
    }
}

void Audio::resumeAllEffect() {
    if (--m_pauseSoundCount == 0) {
        m_backend->resumeAllEffect();
    }
}

void Audio::pauseAll() {
    // Music and effects keep separate counts, both raised here, so each pauseAll needs its own
    // resumeAll. If a second pauseAll comes while a first is in force, one resumeAll leaves
    // everything paused.
    pauseBackground();
    pauseAllEffect();
}

void Audio::resumeAll() {
    resumeBackground();
    resumeAllEffect();
}

void Audio::stop() {
    stopBackground();
    // Reaches looping effects only; a single-shot effect plays to its end.
    stopAllEffect();
}

// ---- Loading state ----------------------------------------------------------

bool Audio::isAllSoundLoadFinish() const {
    // Two stages must be over: the preloader has handed out its names, and the back end has
    // finished with them. Only Android asks the device for the second; the other back ends answer
    // true.
    return !m_isLoadingEffect && m_backend->isAllSoundLoadFinish();
}

void Audio::preloadAllBattleSound() {
    preloadBuiltInList(true);
}

void Audio::preloadAllMenuSound() {
    preloadBuiltInList(false);
}

void Audio::preloadBuiltInList(bool battle) {
    // A reference to the list's own flag, so setting it below marks that list. Nothing here lowers
    // it again, so each list loads once per service.
    bool& started = battle ? m_isLoadAllBattleSound : m_isLoadAllMenuSound;
    if (started) {
        return;
    }
    started = true;
    const std::string_view key = battle ? "preloadAllBattleSound" : "preloadAllMenuSound";
    std::vector<std::string> names;
    for (std::string_view name : battle ? battleSoundList() : menuSoundList()) {
        names.push_back(std::string(name) + ".mp3");
    }
    print(key);
    preloadEffectList(std::move(names));

    const bool otherStarted = battle ? m_isLoadAllMenuSound : m_isLoadAllBattleSound;
    Application& app = application();
    // When the other list was started before, nothing is left to chain, so no timer is set. This
    // also ends the chain: menu starts battle, and battle finds menu started.
    if (otherStarted) {
        return;
    }
    // The first of the two lists can be asked for only after the application's init has made its
    // timer set; otherwise this throws.
    if (!app.m_timer) {
        throw std::logic_error("the application timer set is made by the application's init");
    }
    // The timer belongs to the application; it checks that the service still exists.
    app.m_timer->setTimer(
        kBuiltInWaitSeconds,
        [this, battle, token = lifeToken(), &app, key = std::string(key)] {
            // The token comes first: if the service is gone, the test stops there and never calls
            // a method on the dead object.
            if (token.expired() || !isAllSoundLoadFinish()) {
                return;
            }
            // Returns at once if someone has started the other list in the meantime.
            preloadBuiltInList(!battle);
            app.m_timer->removeTimer(key);
        },
        std::string(key), 0);
}

// ---- Module -----------------------------------------------------------------

void loadAudioModule() {
    Audio::getInstance();
    ApplicationHooks& hooks = Application::getInstance().hooks();
    // Must be filled before the application's init, which calls it. The service is looked up at
    // each call, so one made anew after destroyInstance is found without filling the hooks again.
    hooks.initAudio = [](Application& app) { Audio::getInstance().init(app); };
    hooks.stopAudio = [] { Audio::getInstance().stop(); };
}

}  // namespace cm

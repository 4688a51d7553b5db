#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/AudioDevice.h"

namespace cm::host {

// Writes down every request; hands out ids 1, 2, 3 ... shared by music and effects.
class AudioRecorder : public AudioDevice {
public:
    struct Call {
        std::string op;  // the operation's name: "playMusic", "stopEffect", ...
        std::string path;
        bool loop = false;
        float volume = 0;
        std::optional<AudioId> id;  // the id asked about, or the id given by a play
    };

    AudioId playMusic(const std::string& path, bool loop, float volume) override;
    void stopMusic(std::optional<AudioId> id) override { record("stopMusic", {}, id); }
    void pauseMusic(std::optional<AudioId> id) override { record("pauseMusic", {}, id); }
    void resumeMusic(std::optional<AudioId> id) override { record("resumeMusic", {}, id); }
    void preloadMusic(const std::string& path) override;

    AudioId playEffect(const std::string& path, bool loop, float volume) override;
    void stopEffect(AudioId id) override { record("stopEffect", {}, id); }
    void pauseEffect(AudioId id) override { record("pauseEffect", {}, id); }
    void resumeEffect(AudioId id) override { record("resumeEffect", {}, id); }
    void pauseAllEffects() override { record("pauseAllEffects"); }
    void resumeAllEffects() override { record("resumeAllEffects"); }
    void preloadEffect(const std::string& path) override;
    void preloadEffectList(const std::string& joinedPaths) override;
    bool isAllLoaded() const override { return m_allLoaded; }

    const std::vector<Call>& calls() const { return m_calls; }
    std::vector<Call> callsNamed(std::string_view op) const;
    void clear() { m_calls.clear(); }

    // Paths whose plays fail (give 0), as a missing file's would.
    std::set<std::string> missing;
    // Runs inside every single preload, with the path (tests move their clock here).
    std::function<void(const std::string& path)> onPreload;
    void setAllLoaded(bool loaded) { m_allLoaded = loaded; }

private:
    void record(std::string op, std::string path = {}, std::optional<AudioId> id = {}, bool loop = false,
                float volume = 0) {
        m_calls.push_back({std::move(op), std::move(path), loop, volume, id});
    }
    AudioId play(std::string op, const std::string& path, bool loop, float volume);

    std::vector<Call> m_calls;
    AudioId m_nextId = 1;
    bool m_allLoaded = true;
};

}  // namespace cm::host

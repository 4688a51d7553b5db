/*
 * Records audio requests in call order instead of playing them. Both kinds of play share one path
 * that picks the id and stores the call; the other requests are stored directly.
 */
#include "host/AudioRecorder.h"

#include <utility>

namespace cm::host {

AudioId AudioRecorder::play(std::string op, const std::string& path, bool loop, float volume) {
    // A missing path gets 0 without using up a number: a missing play followed by a good one
    // returns 0, then 1. Both are recorded.
    const AudioId id = missing.count(path) != 0 ? 0 : m_nextId++;
    record(std::move(op), path, id, loop, volume);
    return id;
}

AudioId AudioRecorder::playMusic(const std::string& path, bool loop, float volume) {
    return play("playMusic", path, loop, volume);
}

AudioId AudioRecorder::playEffect(const std::string& path, bool loop, float volume) {
    return play("playEffect", path, loop, volume);
}

void AudioRecorder::preloadMusic(const std::string& path) {
    // Recorded before the callback runs, so the callback already finds this request in calls().
    record("preloadMusic", path);
    if (onPreload) {
        onPreload(path);
    }
}

void AudioRecorder::preloadEffect(const std::string& path) {
    record("preloadEffect", path);
    if (onPreload) {
        onPreload(path);
    }
}

void AudioRecorder::preloadEffectList(const std::string& joinedPaths) {
    // The list stays one call with its joined text; it is not split, and onPreload does not run.
    record("preloadEffectList", joinedPaths);
}

std::vector<AudioRecorder::Call> AudioRecorder::callsNamed(std::string_view op) const {
    // The matches are copies in call order, so they outlive a later clear().
    std::vector<Call> found;
    for (const Call& call : m_calls) {
        if (call.op == op) {
            found.push_back(call);
        }
    }
    return found;
}

}  // namespace cm::host

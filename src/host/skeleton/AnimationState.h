#pragma once
// Animations playing on a skeleton, on numbered tracks. Each track plays one
// entry and may queue more; an entry that replaces another cross-fades from
// it over the mix time set for the pair. Higher tracks override what lower
// ones key. update() advances the times and reports keyed events and
// completions as they are passed; apply() poses the skeleton's bones and
// slots from the entries (the world transforms are the skeleton's own step).

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "host/skeleton/Skeleton.h"
#include "host/skeleton/SkeletonData.h"

namespace cm::host::skel {

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    // A queued entry starts once the entry before it has played this long; an entry set on an
    // empty track waits this long first.
    float delay = 0;
    float trackTime = 0;
    float timeScale = 1;
    // Where the animation stood at the last update; -1 before the first, so keys at 0 fire.
    float animationLast = -1;
    std::shared_ptr<TrackEntry> mixingFrom;
    float mixTime = 0;
    float mixDuration = 0;
    std::shared_ptr<TrackEntry> next;
    // Times the animation passed its end (each loop of a looping one).
    int completions = 0;

    float animationTime() const;
};

// What the state reports while it advances; either function may be null. `owner` is handed back.
struct StateCallbacks {
    void* owner = nullptr;
    void (*complete)(void* owner, const Animation& animation, int loopCount) = nullptr;
    void (*event)(void* owner, const Animation& animation, const EventData& event) = nullptr;
};

// Track 0's counts: `plays` completions since the track was last set, `loops` those of the entry
// playing now. A non-looping animation that has played through once has both at 1 or more.
struct PlayCounts {
    int plays = 0;
    int loops = 0;
};

class AnimationState {
public:
    AnimationState() = default;

    // Replaces what plays on the track (cross-fading from it when a mix is set for the pair).
    std::shared_ptr<TrackEntry> setAnimation(int track, const Animation& animation, bool loop);
    // After the last entry of the track, `delay` seconds after it has played through once; on an
    // empty track it starts after `delay`.
    std::shared_ptr<TrackEntry> addAnimation(int track, const Animation& animation, bool loop, float delay);
    // The track plays nothing and queues nothing; the pose stays as it is.
    void clearTrack(int track);
    void clearTracks();
    // The entry playing on the track starts again from its beginning, without a cross-fade.
    void resetTrack(int track);
    std::shared_ptr<TrackEntry> getCurrent(int track) const;
    size_t trackCount() const { return m_tracks.size(); }

    void setMix(const Animation& from, const Animation& to, float duration);
    float getMix(const Animation& from, const Animation& to) const;

    void update(float delta, const StateCallbacks* callbacks = nullptr);
    void apply(Skeleton& skeleton) const;
    PlayCounts playCounts() const;

private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        int plays = 0;
    };
    Track& track(int index);
    void start(Track& t, std::shared_ptr<TrackEntry> entry);
    void advance(Track& t, TrackEntry& entry, float delta, const StateCallbacks* callbacks);

    std::vector<Track> m_tracks;
    std::map<std::pair<const Animation*, const Animation*>, float> m_mixes;
};

}  // namespace cm::host::skel

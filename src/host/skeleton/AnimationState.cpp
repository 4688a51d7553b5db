/*
 * Plays skeletal animations on numbered tracks and poses a skeleton from them. Each track holds
 * one current entry, a chain of queued entries behind it and, during a cross-fade, the entry it
 * fades from. `update` moves the entries through time, fires events and completions and hands over
 * to queued entries; `apply` changes no playback state and writes the resulting pose into the
 * skeleton, so it belongs after `update`. Entries and the mix table refer to animations by address
 * without owning them, so an animation must outlive its use here.
 */
#include "host/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace cm::host::skel {

namespace {

// Tracks are few; a number beyond this is a mistake, not a track.
constexpr int kMaxTracks = 64;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// The value of a bone timeline at a time: held before the first key and after the last.
void sample(const BoneTimeline& tl, float time, float& a, float& b) {
    // Needs at least one key, sorted by time. `upper_bound` finds the first key strictly later
    // than the time, so a time exactly on a key already takes that key, and of several keys at one
    // time the last one counts.
    const auto& keys = tl.keys;
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const BoneKey& k) { return t < k.time; });
    if (after == keys.begin()) {
        a = keys.front().a, b = keys.front().b;
        return;
    }
    const BoneKey& k0 = *(after - 1);
    if (after == keys.end() || k0.curve == Curve::Stepped || after->time <= k0.time) {
        a = k0.a, b = k0.b;
        return;
    }
    // With keys 10 at 1 s and 20 at 3 s, time 1.5 gives t = 0.25 and the value 12.5.
    const float t = (time - k0.time) / (after->time - k0.time);
    a = lerp(k0.a, after->a, t);
    b = lerp(k0.b, after->b, t);
}

// Same rules as for bones, for four channels at once; callers check that there is a key.
void sample(const std::vector<ColorKey>& keys, float time, float (&rgba)[4]) {
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const ColorKey& k) { return t < k.time; });
    const ColorKey& k0 = after == keys.begin() ? keys.front() : *(after - 1);
    const bool hold =
        after == keys.begin() || after == keys.end() || k0.curve == Curve::Stepped || after->time <= k0.time;
    // When `hold` is set the division is not evaluated, which matters because `after` may be the
    // end iterator and must not be read.
    const float t = hold ? 0 : (time - k0.time) / (after->time - k0.time);
    for (int i = 0; i < 4; ++i) {
        rgba[i] = hold ? k0.rgba[i] : lerp(k0.rgba[i], after->rgba[i], t);
    }
}

// The attachment key in force at a time; null before the first key.
const AttachmentKey* keyAt(const std::vector<AttachmentKey>& keys, float time) {
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const AttachmentKey& k) { return t < k.time; });
    return after == keys.begin() ? nullptr : &*(after - 1);
}

// The key values that leave a property at its setup pose.
void setupValue(BoneProperty property, float& a, float& b) {
    // Scale keys multiply the setup pose, so their neutral value is 1; rotation and translation
    // keys are added to it, so theirs is 0.
    a = b = property == BoneProperty::Scale ? 1.0f : 0.0f;
}

// Key values are relative to the setup pose in `bone.data`, and the result replaces the bone's
// value instead of adding to it, so applying twice gives the same pose. A setup rotation of 30
// with a key of 15 gives 45; `b` is unused for rotation.
void setBone(Bone& bone, BoneProperty property, float a, float b) {
    switch (property) {
        case BoneProperty::Rotate:
            bone.rotation = bone.data->rotation + a;
            break;
        case BoneProperty::Translate:
            bone.x = bone.data->x + a;
            bone.y = bone.data->y + b;
            break;
        case BoneProperty::Scale:
            bone.scaleX = bone.data->scaleX * a;
            bone.scaleY = bone.data->scaleY * b;
            break;
    }
}

void setupColor(const Slot& slot, float (&rgba)[4]) {
    const Color4B c = slot.data->color;
    rgba[0] = c.r / 255.0f, rgba[1] = c.g / 255.0f, rgba[2] = c.b / 255.0f, rgba[3] = c.a / 255.0f;
}

void showKey(Skeleton& skeleton, int slotIndex, const AttachmentKey* key) {
    Slot& slot = skeleton.slots()[static_cast<size_t>(slotIndex)];
    // Three cases: no key yet means the setup attachment, a key without a name hides the slot's
    // attachment, and a key with a name shows that one. An empty name also leaves the slot without
    // an attachment.
    const std::string* name = key ? (key->name ? &*key->name : nullptr) : &slot.data->attachment;
    slot.attachment = name && !name->empty() ? skeleton.getAttachment(slotIndex, *name) : nullptr;
}

bool validSlot(const Skeleton& skeleton, int index) {
    return index >= 0 && static_cast<size_t>(index) < skeleton.slots().size();
}

bool validBone(const Skeleton& skeleton, int index) {
    return index >= 0 && static_cast<size_t>(index) < skeleton.bones().size();
}

// One entry, maybe cross-fading from another at mix m (0: all `from`, 1: all `to`).
void applyEntry(Skeleton& skeleton, const TrackEntry& to, const TrackEntry* from, float m) {
    // Only properties that one of the two animations keys are written; the rest keep what the
    // skeleton had, for instance from a lower track.
    const Animation& a = *to.animation;
    const float t = to.animationTime();
    const float tf = from ? from->animationTime() : 0;
    for (const BoneTimeline& tl : a.bones) {
        if (!validBone(skeleton, tl.bone)) {
            continue;
        }
        float va, vb;
        sample(tl, t, va, vb);
        if (from) {
            float fa, fb;
            // When the old animation does not key this property, the fade starts from the setup
            // pose. With 40 in the old animation, 20 in the new one and m = 0.25, the result is
            // 35.
            const int j = from->animation->boneTimeline(tl.bone, tl.property);
            j >= 0 ? sample(from->animation->bones[static_cast<size_t>(j)], tf, fa, fb)
                   : setupValue(tl.property, fa, fb);
            va = lerp(fa, va, m), vb = lerp(fb, vb, m);
        }
        setBone(skeleton.bones()[static_cast<size_t>(tl.bone)], tl.property, va, vb);
    }
    for (const SlotTimeline& tl : a.slots) {
        if (!validSlot(skeleton, tl.slot)) {
            continue;
        }
        Slot& slot = skeleton.slots()[static_cast<size_t>(tl.slot)];
        // Attachments cannot be blended, so the new animation's key takes over at once, whatever
        // the mix.
        if (!tl.attachments.empty()) {
            showKey(skeleton, tl.slot, keyAt(tl.attachments, t));
        }
        if (!tl.colors.empty()) {
            float c[4];
            sample(tl.colors, t, c);
            if (from) {
                float fc[4];
                const int j = from->animation->slotTimeline(tl.slot);
                const auto* other = j >= 0 ? &from->animation->slots[static_cast<size_t>(j)].colors : nullptr;
                other && !other->empty() ? sample(*other, tf, fc) : setupColor(slot, fc);
                for (int i = 0; i < 4; ++i) {
                    c[i] = lerp(fc[i], c[i], m);
                }
            }
            std::copy(std::begin(c), std::end(c), slot.rgba);
        }
    }
    if (!from) {
        return;
    }
    // What only the old animation keys fades back towards the setup pose.
    const Animation& old = *from->animation;
    for (const BoneTimeline& tl : old.bones) {
        // Properties that both animations key were blended in the first loop; writing them again
        // here would overwrite that result.
        if (!validBone(skeleton, tl.bone) || a.boneTimeline(tl.bone, tl.property) >= 0) {
            continue;
        }
        float fa, fb, sa, sb;
        sample(tl, tf, fa, fb);
        setupValue(tl.property, sa, sb);
        setBone(skeleton.bones()[static_cast<size_t>(tl.bone)], tl.property, lerp(fa, sa, m),
                lerp(fb, sb, m));
    }
    for (const SlotTimeline& tl : old.slots) {
        if (!validSlot(skeleton, tl.slot)) {
            continue;
        }
        const int j = a.slotTimeline(tl.slot);
        const SlotTimeline* mine = j >= 0 ? &a.slots[static_cast<size_t>(j)] : nullptr;
        // Attachments and colours are tested separately, since the new animation may key one of
        // them for this slot and not the other. An old attachment stays shown for as long as the
        // fade lasts.
        if (!tl.attachments.empty() && (!mine || mine->attachments.empty())) {
            showKey(skeleton, tl.slot, keyAt(tl.attachments, tf));
        }
        if (!tl.colors.empty() && (!mine || mine->colors.empty())) {
            Slot& slot = skeleton.slots()[static_cast<size_t>(tl.slot)];
            float fc[4], sc[4];
            sample(tl.colors, tf, fc);
            setupColor(slot, sc);
            for (int i = 0; i < 4; ++i) {
                slot.rgba[i] = lerp(fc[i], sc[i], m);
            }
        }
    }
}

}  // namespace

// `trackTime` runs on past the end; this maps it into the animation. For a duration of 2 and a
// track time of 5, a loop is at 1 and a single play is held at 2. Without a length the result is
// 0, which also keeps `fmod` from dividing by zero.
float TrackEntry::animationTime() const {
    const float duration = animation ? animation->duration : 0;
    if (duration <= 0) {
        return 0;
    }
    return loop ? std::fmod(trackTime, duration) : std::min(trackTime, duration);
}

// Grows the list on demand up to the limit and throws outside it. Growing can move the tracks, so
// the reference holds only until the next call that grows or clears the list.
AnimationState::Track& AnimationState::track(int index) {
    if (index < 0 || index >= kMaxTracks) {
        throw std::out_of_range("track index " + std::to_string(index) + " is not a track");
    }
    if (static_cast<size_t>(index) >= m_tracks.size()) {
        m_tracks.resize(static_cast<size_t>(index) + 1);
    }
    return m_tracks[static_cast<size_t>(index)];
}

// Makes the entry current. With a mix time set for this pair, the old entry lives on as
// `mixingFrom`; without one the track lets go of it at once. Either way the queue behind the old
// entry goes, while entries chained behind the new one stay.
void AnimationState::start(Track& t, std::shared_ptr<TrackEntry> entry) {
    if (t.current) {
        const float mix = getMix(*t.current->animation, *entry->animation);
        if (mix > 0) {
            // A cross-fade that is still under way ends where it stands.
            t.current->mixingFrom = nullptr;
            t.current->next = nullptr;
            entry->mixingFrom = t.current;
            entry->mixDuration = mix;
            entry->mixTime = 0;
        }
    }
    t.current = std::move(entry);
}

std::shared_ptr<TrackEntry> AnimationState::setAnimation(int index, const Animation& animation, bool loop) {
    Track& t = track(index);
    auto entry = std::make_shared<TrackEntry>();
    entry->animation = &animation;
    entry->loop = loop;
    // `plays` counts completions over the whole track, so it restarts here but not when a queued
    // entry takes over.
    t.plays = 0;
    start(t, entry);
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::addAnimation(int index, const Animation& animation, bool loop,
                                                         float delay) {
    Track& t = track(index);
    auto entry = std::make_shared<TrackEntry>();
    entry->animation = &animation;
    entry->loop = loop;
    // With nothing to wait for, the delay is a countdown that `update` runs down before the entry
    // starts.
    if (!t.current) {
        entry->delay = std::max(0.0f, delay);
        t.plays = 0;
        start(t, entry);
        return entry;
    }
    TrackEntry* last = t.current.get();
    while (last->next) {
        last = last->next.get();
    }
    // For a queued entry `delay` is the predecessor's track time at which it starts. After a 2 s
    // animation, a delay of 0.5 means 2.5 and one of -0.5 means 1.5, which leaves room for a
    // cross-fade. A looping predecessor is left after its first pass when the delay is 0.
    entry->delay = std::max(0.0f, last->animation->duration + delay);
    last->next = entry;
    return entry;
}

// Drops the current entry and its queue but keeps the slot, so other tracks keep their numbers.
// The skeleton is not touched and keeps its last pose.
void AnimationState::clearTrack(int index) {
    if (index >= 0 && static_cast<size_t>(index) < m_tracks.size()) {
        m_tracks[static_cast<size_t>(index)] = Track{};
    }
}

void AnimationState::clearTracks() {
    m_tracks.clear();
}

void AnimationState::resetTrack(int index) {
    const auto entry = getCurrent(index);
    if (!entry) {
        return;
    }
    entry->trackTime = 0;
    // -1 lies before time 0, so an event keyed at 0 fires again. The queue is kept, and its start
    // times count from the new beginning.
    entry->animationLast = -1;
    entry->completions = 0;
    entry->mixingFrom = nullptr;
    m_tracks[static_cast<size_t>(index)].plays = 0;
}

// Unlike `track`, answers null for an index out of range and creates nothing.
std::shared_ptr<TrackEntry> AnimationState::getCurrent(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_tracks.size()
               ? m_tracks[static_cast<size_t>(index)].current
               : nullptr;
}

// Mixes have a direction: from A to B says nothing about B to A, and an unset pair switches
// without a fade.
void AnimationState::setMix(const Animation& from, const Animation& to, float duration) {
    m_mixes[{&from, &to}] = std::max(0.0f, duration);
}

float AnimationState::getMix(const Animation& from, const Animation& to) const {
    auto it = m_mixes.find({&from, &to});
    return it == m_mixes.end() ? 0 : it->second;
}

void AnimationState::advance(Track& t, TrackEntry& e, float delta, const StateCallbacks* callbacks) {
    const Animation& a = *e.animation;
    const float duration = a.duration;
    const float before = e.trackTime;
    e.trackTime += delta;
    // The range excludes `from` and includes `to`, so successive calls fire a key on the border
    // once. Missing callbacks are allowed.
    auto fire = [&](float from, float to) {
        if (!callbacks || !callbacks->event) {
            return;
        }
        for (const EventKey& key : a.events) {
            if (key.time > from && key.time <= to) {
                callbacks->event(callbacks->owner, a, *key.event);
            }
        }
    };
    // The counts go up before the callback, which therefore sees the completion it is told about.
    auto complete = [&] {
        ++e.completions;
        ++t.plays;
        if (callbacks && callbacks->complete) {
            callbacks->complete(callbacks->owner, a, e.completions);
        }
    };
    const float now = e.animationTime();
    if (e.loop) {
        const bool wrapped =
            duration <= 0 ? true : std::floor(e.trackTime / duration) > std::floor(before / duration);
        // A pass that wraps is split so that events keep their order. With duration 2, going from
        // 1.8 to 2.3 fires the events up to 2, then the completion, then those from 0 to 0.3.
        if (wrapped && duration > 0) {
            fire(e.animationLast, duration);
            complete();
            fire(-1, now);
        } else {
            fire(e.animationLast, now);
            if (wrapped) {
                complete();
            }
        }
    } else {
        fire(e.animationLast, now);
        // A single play completes once, though its track time keeps growing; queued entries rely
        // on that growth to come due after the end.
        if (e.completions == 0 && e.trackTime >= duration) {
            complete();
        }
    }
    e.animationLast = now;
}

void AnimationState::update(float delta, const StateCallbacks* callbacks) {
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        // The shared copy keeps the entry alive while its callbacks run, even if one of them
        // starts another animation on this track.
        std::shared_ptr<TrackEntry> e = m_tracks[i].current;
        if (!e) {
            continue;
        }
        float dt = delta * e->timeScale;
        // A finished cross-fade ends one update late, so that its last pose (all the new animation, the
        // old one's own keys back at the setup pose) was applied once.
        if (e->mixingFrom && e->mixTime >= e->mixDuration) {
            e->mixingFrom = nullptr;
        }
        if (e->mixingFrom) {
            e->mixTime += dt;
            TrackEntry& from = *e->mixingFrom;
            // The old animation keeps moving at its own speed during the fade, but without
            // `advance`, so it fires no events or completions.
            from.trackTime += delta * from.timeScale;
            from.animationLast = from.animationTime();
        }
        if (e->delay > 0) {
            e->delay -= dt;
            if (e->delay > 0) {
                continue;
            }
            // The overshoot is played at once: a delay of 0.2 and a step of 0.5 leave 0.3 to
            // advance.
            dt = -e->delay;
            e->delay = 0;
        }
        advance(m_tracks[i], *e, dt, callbacks);
        // Queued entries whose time has come, with the time left over.
        while (m_tracks[i].current == e && e->next && e->trackTime >= e->next->delay) {
            // Taken before the link is cleared below, because that link may be the entry's only
            // owner.
            std::shared_ptr<TrackEntry> next = e->next;
            const float over = e->trackTime - next->delay;
            // The start time has served its purpose; left in place it would be read as a countdown
            // and hold the entry back.
            next->delay = 0;
            e->next = nullptr;
            start(m_tracks[i], next);
            e = next;
            advance(m_tracks[i], *e, over * e->timeScale, callbacks);
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) const {
    // Tracks are applied in rising order, so a higher track overwrites what a lower one set for
    // the same property.
    for (const Track& t : m_tracks) {
        const TrackEntry* e = t.current.get();
        if (!e || e->delay > 0) {
            continue;
        }
        const TrackEntry* from = e->mixingFrom.get();
        const float m = from && e->mixDuration > 0 ? std::min(1.0f, e->mixTime / e->mixDuration) : 1.0f;
        applyEntry(skeleton, *e, from, m);
    }
}

// Reports track 0 only: completions over the whole track, then those of the current entry. One
// animation played once and a queued one looped twice give 3 and 2.
PlayCounts AnimationState::playCounts() const {
    const auto current = getCurrent(0);
    return {m_tracks.empty() ? 0 : m_tracks[0].plays, current ? current->completions : 0};
}

}  // namespace cm::host::skel

/*
 * Plays and poses a skeleton on a scene node. Loaded records are cached by name, characters apart
 * from effects, and a node keeps pointers into its record's name maps. Calls by name go through
 * those maps to an animation, a bone index or a slot index, and then act on the host node if there
 * is one. An update advances the animation, puts fixed attachments back, computes the world
 * transforms and only then delivers the queued events and completions, so listeners see a finished
 * pose and may remove the node.
 */
#include "engine/SkeletonNode.h"

#include <stdexcept>

#include <fmt/format.h>

#include "core/Log.h"
#include "engine/Application.h"

namespace cm {

namespace {

using Cache = std::map<std::string, std::shared_ptr<SkeletonData>, std::less<>>;

// A static inside a function is built on first use, so the cache does not depend on the order in
// which source files are initialised.
Cache& characterCache() {
    static Cache cache;
    return cache;
}

Cache& effectCache() {
    static Cache cache;
    return cache;
}

std::shared_ptr<SkeletonData> lookUp(Cache& cache, SkeletonData::Kind kind, const std::string& name) {
    auto it = cache.find(name);
    if (it == cache.end()) {
        // A failed load returns an empty record, and that is cached too: the files are not tried
        // again under this name until the cache lets the entry go.
        it = cache.emplace(name, SkeletonData::load(kind, name)).first;
    }
    return it->second;
}

// The cache lets go of each record it does not keep; nodes that hold one keep it alive.
void clear(Cache& cache, const SkeletonRetainList& retainList) {
    // A name stays only if it is listed with a true value. A list of "a" true and "b" false keeps
    // "a" and drops "b" along with every name not listed; an empty list drops everything.
    std::erase_if(cache, [&](const auto& entry) {
        auto kept = retainList.find(entry.first);
        return kept == retainList.end() || !kept->second;
    });
}

// Gives a record that passes usable() but has empty name maps, so lookups by name in it find
// nothing.
std::shared_ptr<SkeletonData> emptyRecord(std::string name) {
    auto record = std::make_shared<SkeletonData>();
    record->name = std::move(name);
    record->skeletonData = std::make_shared<host::skel::SkeletonData>();
    return record;
}

// A record that can make nodes: one whose runtime data was freed stands as an empty skeleton.
bool usable(const std::shared_ptr<SkeletonData>& record) {
    return record && record->skeletonData;
}

}  // namespace

// ---- Data caches

std::shared_ptr<SkeletonData> SkeletonNode::loadCharacterData(const std::string& name) {
    return lookUp(characterCache(), SkeletonData::Kind::Character, name);
}

std::shared_ptr<SkeletonData> SkeletonNode::loadEffectData(const std::string& name) {
    return lookUp(effectCache(), SkeletonData::Kind::Effect, name);
}

void SkeletonNode::clearAllCharacterData(const SkeletonRetainList& retainList) {
    clear(characterCache(), retainList);
}

void SkeletonNode::clearAllEffectData(const SkeletonRetainList& retainList) {
    clear(effectCache(), retainList);
}

// ---- Makers

host::Handle SkeletonNode::makeSkeletonHost(const std::shared_ptr<SkeletonData>& skeletonData) {
    // The host node is built from the runtime's data, not from the record. A missing or freed
    // record passes null here, the same case in which setSkeletonData puts an empty record in
    // place.
    return makeHost<host::SkeletonNode>(usable(skeletonData) ? skeletonData->skeletonData : nullptr);
}

// Must run before any lookup by name, since the lookups follow these map pointers without a null
// check. The pointers lead into the record, so m_skeletonData and all four have to change
// together.
void SkeletonNode::setSkeletonData(std::shared_ptr<SkeletonData> skeletonData) {
    if (!usable(skeletonData)) {
        const std::string name = skeletonData ? skeletonData->name : std::string();
        logError(fmt::format("createWithData: the skeleton data \"{}\" is freed or missing", name));
        skeletonData = emptyRecord(name);
    }
    m_skeletonData = std::move(skeletonData);
    m_animations = &m_skeletonData->animations;
    m_boneDatas = &m_skeletonData->bones;
    m_slots = &m_skeletonData->slots;
    m_ptrToName = &m_skeletonData->ptrToAnimationName;
}

// The first match wins: the given name, then a looping "animation", then "Start" followed by
// "Loop". A given name that does not exist is only reported by playAnimation; the other choices
// are not tried after it.
void SkeletonNode::playLoopFallback(const std::string& name, const std::string& animationName) {
    if (!animationName.empty()) {
        playAnimation(animationName, true);
    } else if (findAnimation("animation")) {
        playAnimation("animation", true);
    } else if (findAnimation("Start")) {
        playLinkAnimation("Start", "Loop");
    } else {
        print("effect:" + name + " no animation");
    }
}

// ---- Hooks

void SkeletonNode::onExit() {
    Node::onExit();
    // Dropping the listener on exit also stops a delivery in progress from reaching later frames.
    // Nothing here sets it again, so a node that goes back into the scene needs a new
    // setAnimationListener call.
    m_listener = nullptr;
}

void SkeletonNode::update(float delta) {
    if (!alive()) {
        logError("updateAnimation failed\xEF\xBC\x9A" + m_skeletonData->name);
        return;
    }
    // The order matters: advancing changes the bones' local values, the transform step turns them
    // into world values, and the listener may then read positions that match this frame.
    updateAnimation(delta);
    updateTransform();
    checkListener();
    // Listener calls may have removed the node, so it is checked again before its play count is
    // used.
    if (!alive()) {
        return;
    }
    // A negative m_playCount means no limit. With 2, the node is removed once the host reports at
    // least 2 plays and a loop count above 0. The second condition means that even 0 does not
    // remove the node before the first loop is counted.
    if (m_playCount >= 0) {
        if (host::SkeletonNode* n = runtimeNode()) {
            const host::skel::PlayCounts counts = n->state().playCounts();
            if (counts.plays >= m_playCount && counts.loops > 0) {
                // Kept as the last step, because nothing may rely on the node after it has been
                // removed.
                removeFromParent(true);
            }
        }
    }
}

// ---- Playback

const SkeletonAnimation* SkeletonNode::findAnimation(const std::string& name) const {
    // The returned pointer leads to an element of a std::map, which stays put when other entries
    // are added. It is good for as long as the record is held.
    auto it = m_animations->find(name);
    return it == m_animations->end() ? nullptr : &it->second;
}

std::string SkeletonNode::moduleName() const {
    return nodeClass() ? nodeClass()->moduleName() : std::string(kModuleName);
}

SkeletonNode::Played SkeletonNode::playAnimation(const std::string& name, bool isLoop) {
    const SkeletonAnimation* animation = findAnimation(name);
    if (!animation) {
        print(moduleName() + " have not animation name:" + name);
        return {};
    }
    host::SkeletonNode* n = runtimeNode();
    if (!n) {
        return {};
    }
    // Set only when the name is known and a host node exists, so a failed call leaves the previous
    // animation recorded.
    m_animation = animation;
    return {animation, n->state().setAnimation(0, *animation->animation, isLoop)};
}

std::pair<const SkeletonAnimation*, const SkeletonAnimation*> SkeletonNode::playLinkAnimation(
    const std::string& startName, const std::string& loopName) {
    const SkeletonAnimation* start = findAnimation(startName);
    if (!start) {
        print(moduleName() + " have not animation name:" + startName);
        return {};
    }
    // Both names are resolved before either is played, so a missing loop animation leaves the
    // current playback alone.
    const SkeletonAnimation* loop = findAnimation(loopName);
    if (!loop) {
        print(moduleName() + " have not animation name:" + loopName);
        return {};
    }
    if (host::SkeletonNode* n = runtimeNode()) {
        n->state().setAnimation(0, *start->animation, false);
        // Queued behind the start animation on the same track with no extra delay. The pair is
        // returned even without a host node, so it shows that the names exist, not that anything
        // plays.
        n->state().addAnimation(0, *loop->animation, true, 0);
    }
    return {start, loop};
}

SkeletonNode::Played SkeletonNode::addAnimation(int trackIndex, const std::string& name, bool isLoop,
                                                double delay) {
    const SkeletonAnimation* animation = findAnimation(name);
    if (!animation) {
        print(moduleName() + " have not animation name:" + name);
        return {};
    }
    // The animation is set whenever the name is known, but the track entry is null without a host
    // node. Test the entry to learn whether anything was queued.
    return {animation, addAnimationTrack(trackIndex, *animation, isLoop, delay)};
}

SkeletonNode::TrackEntry SkeletonNode::setAnimationTrack(int trackIndex, AnimationHandle animation,
                                                         bool isLoop) {
    host::SkeletonNode* n = runtimeNode();
    return n && animation ? n->state().setAnimation(trackIndex, *animation, isLoop) : nullptr;
}

SkeletonNode::TrackEntry SkeletonNode::addAnimationTrack(int trackIndex, const SkeletonAnimation& animation,
                                                         bool isLoop, double delay) {
    host::SkeletonNode* n = runtimeNode();
    return n && animation.animation
               ? n->state().addAnimation(trackIndex, *animation.animation, isLoop, static_cast<float>(delay))
               : nullptr;
}

void SkeletonNode::clearTrack(int index) {
    if (host::SkeletonNode* n = runtimeNode()) {
        n->state().clearTrack(index);
    }
}

void SkeletonNode::resetTrack(int index) {
    if (host::SkeletonNode* n = runtimeNode()) {
        n->state().resetTrack(index);
    }
}

// Null stands for nothing on the track, and the methods below build on that: the name becomes
// nullopt, the time 0, and the setters do nothing.
SkeletonNode::TrackEntry SkeletonNode::getTrack(int index) const {
    host::SkeletonNode* n = runtimeNode();
    return n ? n->state().getCurrent(index) : nullptr;
}

std::optional<std::string> SkeletonNode::getTrackAnimation(int index) const {
    const TrackEntry entry = getTrack(index);
    if (!entry) {
        return std::nullopt;
    }
    return entry->animation->name;
}

double SkeletonNode::getTrackTime(int trackIndex) const {
    const TrackEntry entry = getTrack(trackIndex);
    return entry ? entry->trackTime : 0;
}

void SkeletonNode::setTrackTime(int trackIndex, double time) {
    if (const TrackEntry entry = getTrack(trackIndex)) {
        entry->trackTime = static_cast<float>(time);
    }
}

void SkeletonNode::setTrackTimeScale(int trackIndex, double timeScale) {
    if (const TrackEntry entry = getTrack(trackIndex)) {
        entry->timeScale = static_cast<float>(timeScale);
    }
}

// Throws on an unknown name, where the playback methods print a message and return. Both names are
// checked first, so a throw leaves the mix times untouched.
void SkeletonNode::setMix(const std::string& fromName, const std::string& toName, double duration) {
    const SkeletonAnimation* from = findAnimation(fromName);
    if (!from) {
        throw std::runtime_error("setMix failed, fromAnimation is nil, name:" + fromName);
    }
    const SkeletonAnimation* to = findAnimation(toName);
    if (!to) {
        throw std::runtime_error("setMix failed, toAnimation is nil, name:" + toName);
    }
    if (host::SkeletonNode* n = runtimeNode()) {
        n->state().setMix(*from->animation, *to->animation, static_cast<float>(duration));
    }
}

void SkeletonNode::setAnimationMixs(const std::map<std::string, std::map<std::string, double>>& mixTime) {
    for (const auto& [from, targets] : mixTime) {
        for (const auto& [to, duration] : targets) {
            // The outer key is the animation left and the inner key the one entered: "walk"
            // holding "run" at 0.2 sets walk to run. An unknown name throws partway, and the pairs
            // already set stay.
            setMix(from, to, duration);
        }
    }
}

bool SkeletonNode::setSkin(const std::string& skinName) {
    host::SkeletonNode* n = runtimeNode();
    if (n && !n->skeleton().setSkin(skinName)) {
        logError(
            fmt::format("setSkin: the skeleton \"{}\" has no skin \"{}\"", m_skeletonData->name, skinName));
        return false;
    }
    // False covers two cases: a skin that does not exist, which is logged above, and a missing
    // host node, which is not.
    return n != nullptr;
}

void SkeletonNode::setToSetupPose() {
    if (host::SkeletonNode* n = runtimeNode()) {
        n->skeleton().setToSetupPose();
        // The reset works on the bones, so the scale asked for through setRootScale is written
        // again afterwards. A root position or rotation set by hand is not remembered and has to
        // be set again by the caller.
        setRootScale(m_rootScale);
    }
}

// ---- Bones and root

int SkeletonNode::boneIndex(const std::string& name) const {
    auto it = m_boneDatas->find(name);
    return it == m_boneDatas->end() ? -1 : it->second.index;
}

host::skel::Bone* SkeletonNode::bone(const std::string& name) const {
    host::SkeletonNode* n = runtimeNode();
    const int index = boneIndex(name);
    // Points into the skeleton's own bone array and is meant for immediate use, as the methods
    // below do. Callers outside get a BoneHandle from getBone instead. An unknown name gives null,
    // which the setters ignore.
    return n && index >= 0 ? &n->skeleton().bones()[static_cast<size_t>(index)] : nullptr;
}

host::skel::Bone* SkeletonNode::root() const {
    host::SkeletonNode* n = runtimeNode();
    // The first bone is taken as the root; a skeleton without bones, as an empty record gives, has
    // none.
    return n && !n->skeleton().bones().empty() ? &n->skeleton().bones().front() : nullptr;
}

SkeletonNode::BoneHandle SkeletonNode::getBone(const std::string& boneName) {
    host::SkeletonNode* n = runtimeNode();
    const int index = boneIndex(boneName);
    return n && index >= 0 ? n->skeleton().boneRef(index) : BoneHandle{};
}

std::optional<XY> SkeletonNode::getBoneWorldXY(const std::string& name) const {
    const host::skel::Bone* b = bone(name);
    if (!b) {
        return std::nullopt;
    }
    // These are the values of the last transform update. A local rotation or scale set since then
    // does not show here until updateTransform runs.
    return XY{b->worldX, b->worldY};
}

std::optional<double> SkeletonNode::getBoneWorldRotation(const std::string& name) const {
    const host::skel::Bone* b = bone(name);
    return b ? std::optional<double>(b->worldRotation()) : std::nullopt;
}

std::optional<double> SkeletonNode::getBoneRotation(const std::string& name) const {
    const host::skel::Bone* b = bone(name);
    return b ? std::optional<double>(b->rotation) : std::nullopt;
}

void SkeletonNode::setBoneRotation(const std::string& name, double rotation) {
    if (host::skel::Bone* b = bone(name)) {
        // Changes the local pose only. An animation that drives this bone can overwrite the value
        // on the next update.
        b->rotation = static_cast<float>(rotation);
    }
}

void SkeletonNode::setBoneScale(const std::string& name, double scaleX, double scaleY) {
    if (host::skel::Bone* b = bone(name)) {
        b->scaleX = static_cast<float>(scaleX);
        b->scaleY = static_cast<float>(scaleY);
    }
}

void SkeletonNode::addBoneRotation(const std::string& name, double rotation) {
    if (rotation == 0) {
        return;
    }
    if (host::skel::Bone* b = bone(name)) {
        // Adds to the bone's current value: 30 with 15 added becomes 45. Calling it each frame on
        // a bone that no animation resets therefore keeps turning it.
        b->rotation += static_cast<float>(rotation);
    }
}

void SkeletonNode::setRootParent(const BoneHandle& bone) {
    if (host::SkeletonNode* n = runtimeNode()) {
        n->skeleton().setRootParent(bone);
    }
}

void SkeletonNode::setRootScale(double scale) {
    // Remembered even when there is no root bone to write to, because setToSetupPose reads it
    // later.
    m_rootScale = scale;
    if (host::skel::Bone* r = root()) {
        r->scaleX = r->scaleY = static_cast<float>(scale);
    }
}

void SkeletonNode::setRootXY(double x, double y) {
    if (host::skel::Bone* r = root()) {
        r->x = static_cast<float>(x);
        r->y = static_cast<float>(y);
    }
}

void SkeletonNode::setRootRotation(double rotation) {
    if (host::skel::Bone* r = root()) {
        r->rotation = static_cast<float>(rotation);
    }
}

void SkeletonNode::setAngle(double angle) {
    setRootRotation(angle);
}

void SkeletonNode::setIsInheritRotation(bool isInherit) {
    if (host::SkeletonNode* n = runtimeNode()) {
        n->skeleton().setInheritRotation(isInherit);
    }
}

// ---- Slots

int SkeletonNode::slotIndex(const std::string& name) const {
    auto it = m_slots->find(name);
    return it == m_slots->end() ? -1 : it->second.index;
}

// Used by the slot getters, where an unknown name is an error. The methods that change attachments
// use slotIndex and ignore such a name.
int SkeletonNode::requireSlot(const std::string& name) const {
    const int index = slotIndex(name);
    if (index < 0) {
        throw std::out_of_range(
            fmt::format("the skeleton \"{}\" has no slot \"{}\"", m_skeletonData->name, name));
    }
    return index;
}

void SkeletonNode::setAttachment(const std::string& slotName, Attachment attachment) {
    host::SkeletonNode* n = runtimeNode();
    const int index = slotIndex(slotName);
    if (n && index >= 0) {
        // Holds until something else changes the slot, such as an animation that switches
        // attachments. Use fixSlotAttachment to keep one in place.
        n->skeleton().slots()[static_cast<size_t>(index)].attachment = std::move(attachment);
    }
}

void SkeletonNode::clearAttachment(const std::string& slotName) {
    setAttachment(slotName, nullptr);
}

SkeletonNode::Attachment SkeletonNode::getSlotAttachment(const std::string& slotName) const {
    // Resolved before the host node is looked at, so an unknown slot throws even when there is no
    // host node.
    const int index = requireSlot(slotName);
    host::SkeletonNode* n = runtimeNode();
    return n ? n->skeleton().slots()[static_cast<size_t>(index)].attachment : nullptr;
}

SkeletonNode::Attachment SkeletonNode::getAttachment(const std::string& slotName,
                                                     const std::string& attachmentName) const {
    const int index = requireSlot(slotName);
    host::SkeletonNode* n = runtimeNode();
    return n ? n->skeleton().getAttachment(index, attachmentName) : nullptr;
}

SkeletonNode::SlotHandle SkeletonNode::getSlot(const std::string& slotName) {
    const int index = requireSlot(slotName);
    host::SkeletonNode* n = runtimeNode();
    return n ? n->skeleton().slotRef(index) : SlotHandle{};
}

void SkeletonNode::fixSlotAttachment(const std::string& slotName, const std::string& attachmentName) {
    host::SkeletonNode* n = runtimeNode();
    const int index = slotIndex(slotName);
    if (!n || index < 0) {
        return;
    }
    // A name without an attachment changes nothing, and an earlier fix stays. Otherwise it shows
    // at once and is stored by slot index, so a second fix on the same slot replaces the first.
    if (Attachment attachment = n->skeleton().getAttachment(index, attachmentName)) {
        n->skeleton().slots()[static_cast<size_t>(index)].attachment = attachment;
        m_fixs[index] = std::move(attachment);
    }
}

void SkeletonNode::unfixSlotAttachment(const std::string& slotName) {
    const int index = slotIndex(slotName);
    if (index >= 0) {
        // Only stops the attachment from being put back. The slot goes on showing it until an
        // animation or another call changes it.
        m_fixs.erase(index);
    }
}

// ---- Other

void SkeletonNode::setFlippedX(bool isFlippedX) {
    if (host::SkeletonNode* n = runtimeNode()) {
        n->skeleton().setFlipX(isFlippedX);
    }
}

void SkeletonNode::setFlippedY(bool isFlippedY) {
    if (host::SkeletonNode* n = runtimeNode()) {
        n->skeleton().setFlipY(isFlippedY);
    }
}

bool SkeletonNode::isFlippedX() const {
    host::SkeletonNode* n = runtimeNode();
    return n && n->skeleton().flipX();
}

bool SkeletonNode::isFlippedY() const {
    host::SkeletonNode* n = runtimeNode();
    return n && n->skeleton().flipY();
}

Size SkeletonNode::getContentSize() const {
    // The size comes from the skeleton's data, so it does not follow the pose or the root scale.
    return Size(m_skeletonData->width, m_skeletonData->height);
}

std::vector<std::string> SkeletonNode::getDrawSlotList(double minBoneLength) const {
    host::SkeletonNode* n = runtimeNode();
    return n ? n->drawnSlots(static_cast<float>(minBoneLength)) : std::vector<std::string>{};
}

void SkeletonNode::setAnimationListener(std::shared_ptr<AnimationListener> listener) {
    m_listener = std::move(listener);
    // Clearing the counts discards what was queued for the old listener. Done from inside a
    // callback, it also ends the delivery loop after the current call, since the loop compares
    // against these counts.
    m_eventIndex = 0;
    m_loopIndex = 0;
}

// Called by the host while it advances. It only queues the name, so no listener code runs in the
// middle of an advance.
void SkeletonNode::recordCompletion(void* owner, const host::skel::Animation& animation, int /*loopCount*/) {
    auto& node = *static_cast<SkeletonNode*>(owner);
    auto it = node.m_ptrToName->find(&animation);
    std::string name = it == node.m_ptrToName->end() ? animation.name : it->second;
    // m_loopIndex counts the entries in use, while the list keeps its length between updates. With
    // 3 old entries and an index of 0, the first completion overwrites entry 0, and the list grows
    // only at a fourth.
    if (static_cast<size_t>(node.m_loopIndex) < node.m_loopList.size()) {
        node.m_loopList[static_cast<size_t>(node.m_loopIndex)] = std::move(name);
    } else {
        node.m_loopList.push_back(std::move(name));
    }
    ++node.m_loopIndex;
}

void SkeletonNode::recordEvent(void* owner, const host::skel::Animation& animation,
                               const host::skel::EventData& event) {
    auto& node = *static_cast<SkeletonNode*>(owner);
    // Events are matched by address, so two events with the same name stay distinct.
    auto found = node.m_skeletonData->events.find(&event);
    if (found == node.m_skeletonData->events.end()) {
        return;  // an event of another skeleton's animation
    }
    auto it = node.m_ptrToName->find(&animation);
    std::string name = it == node.m_ptrToName->end() ? animation.name : it->second;
    const auto i = static_cast<size_t>(node.m_eventIndex);
    if (i < node.m_eventList.size()) {
        node.m_eventNameList[i] = std::move(name);
        // Points at the map's own element, which an unordered_map does not move when it grows. The
        // two lists always grow together, so checking the size of one is enough.
        node.m_eventList[i] = &found->second;
    } else {
        node.m_eventNameList.push_back(std::move(name));
        node.m_eventList.push_back(&found->second);
    }
    ++node.m_eventIndex;
}

void SkeletonNode::updateAnimation(float delta) {
    host::SkeletonNode* n = runtimeNode();
    if (!n) {
        logError("updateAnimation failed\xEF\xBC\x9A" + m_skeletonData->name);
        return;
    }
    // The node's own time scale applies to all its tracks: at 0.5, a step of 0.02 seconds advances
    // them by 0.01.
    delta *= static_cast<float>(m_timeScale);
    if (m_listener) {
        host::skel::StateCallbacks callbacks;
        callbacks.owner = this;
        callbacks.event = &SkeletonNode::recordEvent;
        // Completions are queued only if someone wants them. Events are queued for any listener,
        // and checkListener clears the count even when there is no event callback.
        if (m_listener->onAnimationComplete) {
            callbacks.complete = &SkeletonNode::recordCompletion;
        }
        n->advance(delta, &callbacks);
    } else {
        n->advance(delta);
    }
    // Done after the advance, which may have switched the attachment of a fixed slot; the other
    // way round, the animation would win.
    for (const auto& [index, attachment] : m_fixs) {
        n->skeleton().slots()[static_cast<size_t>(index)].attachment = attachment;
    }
}

void SkeletonNode::updateTransform() {
    if (host::SkeletonNode* n = runtimeNode()) {
        n->updateWorldTransform();
    }
}

void SkeletonNode::checkListener() {
    // Held for the delivery: a call may drop the node's listener (its exit does) or remove the node.
    const std::shared_ptr<AnimationListener> listener = m_listener;
    if (!listener) {
        return;
    }
    // A call that removes the node ends the delivery: its exit has dropped the listener.
    if (listener->onAnimationEvent) {
        for (int i = 0; i < m_eventIndex && alive(); ++i) {
            // Copied because the callback may lead to code that rewrites or grows the name list
            // while the name is still in use.
            const std::string name = m_eventNameList[static_cast<size_t>(i)];
            const SkeletonEvent& event = *m_eventList[static_cast<size_t>(i)];
            listener->onAnimationEvent(name, event.name, event);
        }
    }
    if (listener->onAnimationComplete) {
        // Completions come after all the events of the same update. The second argument is always
        // 0, as recordCompletion does not keep the loop count it is given.
        for (int i = 0; i < m_loopIndex && alive(); ++i) {
            const std::string name = m_loopList[static_cast<size_t>(i)];
            listener->onAnimationComplete(name, 0);
        }
    }
    // Only the counts go back to 0; the lists keep their storage for the next update.
    m_eventIndex = 0;
    m_loopIndex = 0;
}

void loadSkeletonModule() {
    auto& clearCaches = Application::getInstance().hooks().clearCaches;
    // The earlier hook is moved into the new one before the assignment replaces it, so clearing
    // runs both. Both caches are emptied whatever the flag says; it is only passed on. Each
    // further call of this function would add another layer.
    clearCaches = [previous = std::move(clearCaches)](bool full) {
        SkeletonNode::clearAllCharacterData();
        SkeletonNode::clearAllEffectData();
        if (previous) {
            previous(full);
        }
    };
}

}  // namespace cm

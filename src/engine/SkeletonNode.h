#pragma once
// A node showing a skeleton animation over the host's skeleton runtime, with
// two caches of loaded skeleton data (characters and effects), play-once
// effects that remove themselves, a listener whose calls are queued while the
// runtime steps and delivered after it, attachments pinned to slots, a
// node-wide time scale and a remembered root scale.
//
// Sections: data caches, makers, hooks, playback, bones and root, slots, other.
//
// Each frame on its update list: updateAnimation (the runtime advances and
// poses; the pins go back), updateTransform (world transforms), checkListener
// (queued events, then completions), then the play-once rule.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Size.h"
#include "engine/Node.h"
#include "engine/SkeletonData.h"
#include "host/SkeletonNode.h"
#include "host/skeleton/AnimationState.h"
#include "host/skeleton/Skeleton.h"

namespace cm {

// Either function may be empty; which are set decides what the node records.
struct AnimationListener {
    std::function<void(const std::string& animationName, const std::string& eventName,
                       const SkeletonEvent& event)>
        onAnimationEvent;
    // The loop count is always 0.
    std::function<void(const std::string& animationName, int loopCount)> onAnimationComplete;
};

// Names whose value is true are kept by a clear.
using SkeletonRetainList = std::map<std::string, bool, std::less<>>;

class SkeletonNode : public Node {
public:
    static constexpr std::string_view kModuleName = "SkeletonNode";

    using AnimationHandle = const host::skel::Animation*;
    using TrackEntry = std::shared_ptr<host::skel::TrackEntry>;
    using Attachment = host::skel::AttachmentRef;
    using BoneHandle = host::skel::BoneRef;
    using SlotHandle = host::skel::SlotRef;

    // What a play by name gives: nothing (a false result) when the name is missing.
    struct Played {
        const SkeletonAnimation* animation = nullptr;
        TrackEntry entry;
        explicit operator bool() const { return animation != nullptr; }
    };

    // ---- Data caches
    static std::shared_ptr<SkeletonData> loadCharacterData(const std::string& name);
    static std::shared_ptr<SkeletonData> loadEffectData(const std::string& name);
    // Drops every record whose name the retain list does not keep; an empty list empties the cache.
    // A node still using a dropped record keeps it.
    static void clearAllCharacterData(const SkeletonRetainList& retainList = {});
    static void clearAllEffectData(const SkeletonRetainList& retainList = {});

    // ---- Makers: a new node in no parent, of the class T the maker is called for; init() runs.
    template <class T = SkeletonNode>
    static Ref<T> createWithData(std::shared_ptr<SkeletonData> skeletonData) {
        static_assert(std::is_base_of_v<SkeletonNode, T>);
        const host::Handle handle = makeSkeletonHost(skeletonData);
        Ref<T> node = std::make_shared<T>();
        registerObject<T>(handle, &classOf<T>(), node);
        node->setSkeletonData(std::move(skeletonData));
        node->init();
        return node;
    }
    template <class T = SkeletonNode>
    static Ref<T> createCharacter(const std::string& name) {
        return createWithData<T>(loadCharacterData(name));
    }
    template <class T = SkeletonNode>
    static Ref<T> createEffect(const std::string& name) {
        return createWithData<T>(loadEffectData(name));
    }
    // On the running scene's update list, playing the animation ("animation" when none is named)
    // once, then removing itself.
    template <class T = SkeletonNode>
    static Ref<T> createPlayOnceEffect(const std::string& name, const std::string& animationName = {}) {
        Ref<T> node = createEffect<T>(name);
        node->scheduleUpdate();
        node->m_playCount = 1;
        node->playAnimation(animationName.empty() ? "animation" : animationName, false);
        return node;
    }
    // On the running scene's update list, looping the named animation, else "animation", else
    // "Start" once and then "Loop"; with none of them it is logged and stays idle.
    template <class T = SkeletonNode>
    static Ref<T> createLoopPlayEffect(const std::string& name, const std::string& animationName = {}) {
        Ref<T> node = createEffect<T>(name);
        node->scheduleUpdate();
        node->playLoopFallback(name, animationName);
        return node;
    }

    // The record of a node made over its data elsewhere (a layout file); a freed or missing one is
    // logged and stands as an empty skeleton.
    void setSkeletonData(std::shared_ptr<SkeletonData> skeletonData);

    // ---- Hooks
    void init() {}
    void onExit() override;
    void update(float delta) override;

    // ---- Playback
    Played playAnimation(const std::string& name, bool isLoop);
    // Nulls when a name is missing (nothing is played).
    std::pair<const SkeletonAnimation*, const SkeletonAnimation*> playLinkAnimation(
        const std::string& startName, const std::string& loopName);
    Played addAnimation(int trackIndex, const std::string& name, bool isLoop, double delay = 0);
    TrackEntry setAnimationTrack(int trackIndex, AnimationHandle animation, bool isLoop);
    TrackEntry addAnimationTrack(int trackIndex, const SkeletonAnimation& animation, bool isLoop,
                                 double delay = 0);
    void clearTrack(int index);
    void resetTrack(int index);
    TrackEntry getTrack(int index) const;
    std::optional<std::string> getTrackAnimation(int index = 0) const;
    double getTrackTime(int trackIndex) const;
    void setTrackTime(int trackIndex, double time);
    void setTrackTimeScale(int trackIndex, double timeScale);
    void setTimeScale(double timeScale) { m_timeScale = timeScale; }
    // Throws std::runtime_error for a name the skeleton lacks ("setMix failed, ...").
    void setMix(const std::string& fromName, const std::string& toName, double duration);
    void setAnimationMixs(const std::map<std::string, std::map<std::string, double>>& mixTime);
    // False (logged) for a skin the skeleton lacks.
    bool setSkin(const std::string& skinName);
    void setToSetupPose();

    // ---- Bones and root (a missing name: nothing happens, nothing is returned)
    BoneHandle getBone(const std::string& boneName);
    std::optional<XY> getBoneWorldXY(const std::string& name) const;
    std::optional<double> getBoneWorldRotation(const std::string& name) const;
    std::optional<double> getBoneRotation(const std::string& name) const;
    void setBoneRotation(const std::string& name, double rotation);
    void setBoneScale(const std::string& name, double scaleX, double scaleY);
    void addBoneRotation(const std::string& name, double rotation);
    void setRootParent(const BoneHandle& bone);
    void setRootScale(double scale);
    void setRootXY(double x, double y);
    void setRootRotation(double rotation);
    // The root bone's rotation becomes the angle itself (unlike Node::setAngle).
    void setAngle(double angle) override;
    void setIsInheritRotation(bool isInherit);

    // ---- Slots (the setters and pins do nothing for a missing slot; the getters throw
    // std::out_of_range)
    void setAttachment(const std::string& slotName, Attachment attachment);
    void clearAttachment(const std::string& slotName);
    Attachment getSlotAttachment(const std::string& slotName) const;
    Attachment getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    SlotHandle getSlot(const std::string& slotName);
    // The attachment stays in the slot whatever the animation keys there.
    void fixSlotAttachment(const std::string& slotName, const std::string& attachmentName);
    void unfixSlotAttachment(const std::string& slotName);

    // ---- Other
    void setFlippedX(bool isFlippedX);
    void setFlippedY(bool isFlippedY);
    bool isFlippedX() const;
    bool isFlippedY() const;
    // The data's size, whatever the node's scale.
    Size getContentSize() const override;
    std::vector<std::string> getDrawSlotList(double minBoneLength = 0) const;
    void setAnimationListener(std::shared_ptr<AnimationListener> listener);
    void updateAnimation(float delta);
    void updateTransform();
    void checkListener();

    std::shared_ptr<SkeletonData> m_skeletonData;
    // The record's maps.
    const std::map<std::string, SkeletonAnimation, std::less<>>* m_animations = nullptr;
    const std::map<std::string, SkeletonBone, std::less<>>* m_boneDatas = nullptr;
    const std::map<std::string, SkeletonSlot, std::less<>>* m_slots = nullptr;
    const std::unordered_map<const host::skel::Animation*, std::string>* m_ptrToName = nullptr;
    double m_timeScale = 1;
    double m_rootScale = 1;
    int m_playCount = -1;
    const SkeletonAnimation* m_animation = nullptr;
    std::shared_ptr<AnimationListener> m_listener;
    std::vector<std::string> m_eventNameList;
    std::vector<const SkeletonEvent*> m_eventList;
    int m_eventIndex = 0;
    std::vector<std::string> m_loopList;
    int m_loopIndex = 0;
    std::map<int, Attachment> m_fixs;

private:
    static host::Handle makeSkeletonHost(const std::shared_ptr<SkeletonData>& skeletonData);
    void playLoopFallback(const std::string& name, const std::string& animationName);
    host::SkeletonNode* runtimeNode() const { return nativeAs<host::SkeletonNode>(); }
    const SkeletonAnimation* findAnimation(const std::string& name) const;
    int boneIndex(const std::string& name) const;
    int slotIndex(const std::string& name) const;
    int requireSlot(const std::string& name) const;
    host::skel::Bone* bone(const std::string& name) const;
    host::skel::Bone* root() const;
    std::string moduleName() const;
    static void recordCompletion(void* owner, const host::skel::Animation& animation, int loopCount);
    static void recordEvent(void* owner, const host::skel::Animation& animation,
                            const host::skel::EventData& event);
};

// Reloading empties both caches (added to the application's cache-clearing hook).
void loadSkeletonModule();

}  // namespace cm

/*
 * Looks up parts of the loaded data by name or index. Each search is linear and returns the first
 * match, so a later duplicate is never found. Misses come back as null or -1, which callers must
 * check before use.
 */
#include "host/skeleton/SkeletonData.h"

namespace cm::host::skel {

AttachmentRef Skin::find(int slotIndex, const std::string& attachmentName) const {
    // An index beyond the skin's table counts as a miss, so a skin may hold fewer entries than the
    // skeleton has slots.
    if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= slots.size()) {
        return nullptr;
    }
    const auto& named = slots[static_cast<size_t>(slotIndex)];
    auto it = named.find(attachmentName);
    return it == named.end() ? nullptr : it->second;
}

int Animation::boneTimeline(int bone, BoneProperty property) const {
    // Bone and property must both match, since one bone may have separate timelines for rotation,
    // translation and scale.
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].bone == bone && bones[i].property == property) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int Animation::slotTimeline(int slot) const {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].slot == slot) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const Skin* SkeletonData::defaultSkin() const {
    // Null when no skin has this exact name; Skeleton then starts without a skin.
    return findSkin("default");
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& skin : skins) {
        if (skin->name == name) {
            return skin.get();
        }
    }
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& animation : animations) {
        if (animation->name == name) {
            return animation.get();
        }
    }
    return nullptr;
}

int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) {
            return static_cast<int>(i);
        }
    }
    // A bone or slot reference made with -1 is simply empty.
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace cm::host::skel

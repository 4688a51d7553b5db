#pragma once
// One posed skeleton over shared data: bones with their local pose and world
// transform, slots with the attachment and colour they show, the skin in use,
// mirroring. Local poses change through the animation state or the setters;
// updateWorldTransform turns them into world transforms for drawing.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "host/Affine.h"
#include "host/skeleton/SkeletonData.h"

namespace cm::host::skel {

class Skeleton;

struct Bone {
    const BoneData* data = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // Skeleton space: x' = a*x + b*y + worldX, y' = c*x + d*y + worldY.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

    void setToSetupPose();
    float worldRotation() const;
};

struct Slot {
    const SlotData* data = nullptr;
    AttachmentRef attachment;
    float rgba[4] = {1, 1, 1, 1};

    void setToSetupPose(const Skeleton& skeleton, int index);
};

// A bone or slot of a skeleton that may be gone; empty when it names nothing.
template <class T>
struct PartRef {
    std::weak_ptr<Skeleton> skeleton;
    int index = -1;
    T* get() const;
    explicit operator bool() const { return get() != nullptr; }
};
using BoneRef = PartRef<Bone>;
using SlotRef = PartRef<Slot>;

class Skeleton : public std::enable_shared_from_this<Skeleton> {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *m_data; }
    const std::shared_ptr<const SkeletonData>& dataRef() const { return m_data; }
    std::vector<Bone>& bones() { return m_bones; }
    const std::vector<Bone>& bones() const { return m_bones; }
    std::vector<Slot>& slots() { return m_slots; }
    const std::vector<Slot>& slots() const { return m_slots; }

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    // The named skin, then the default skin, lookup order; false for an unknown name. Slots whose
    // setup attachment the new skin has show it.
    bool setSkin(const std::string& name);
    const Skin* skin() const { return m_skin; }
    AttachmentRef getAttachment(int slotIndex, const std::string& name) const;

    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool flipX() const { return m_flipX; }
    bool flipY() const { return m_flipY; }
    // Whether bones take on their parents' rotation (on top of each bone's own setting).
    void setInheritRotation(bool inherit) { m_inheritRotation = inherit; }
    bool inheritRotation() const { return m_inheritRotation; }
    // The root hangs under another skeleton's bone (its world transform, as last computed); empty
    // or gone: the skeleton stands alone.
    void setRootParent(BoneRef bone) { m_rootParent = std::move(bone); }

    void updateWorldTransform();
    BoneRef boneRef(int index);
    SlotRef slotRef(int index);

private:
    std::shared_ptr<const SkeletonData> m_data;
    std::vector<Bone> m_bones;
    std::vector<Slot> m_slots;
    const Skin* m_skin = nullptr;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_inheritRotation = true;
    BoneRef m_rootParent;
};

template <class T>
T* PartRef<T>::get() const {
    auto s = skeleton.lock();
    if (!s || index < 0) {
        return nullptr;
    }
    if constexpr (std::is_same_v<T, Bone>) {
        return static_cast<size_t>(index) < s->bones().size() ? &s->bones()[static_cast<size_t>(index)]
                                                              : nullptr;
    } else {
        return static_cast<size_t>(index) < s->slots().size() ? &s->slots()[static_cast<size_t>(index)]
                                                              : nullptr;
    }
}

}  // namespace cm::host::skel

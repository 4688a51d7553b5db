#pragma once
// Loaded skeleton data, shared read-only by every skeleton made from it: the
// setup pose (bones, slots), skins of region attachments, event kinds and
// animations of keyframed timelines. Angles in degrees, counter-clockwise;
// y up. Bone keys are relative to the setup pose: rotation and translation
// add to it, scale multiplies it.
//
// Sections: attachments and skins, setup pose, events, timelines, animations.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/Geometry.h"
#include "host/Texture.h"

namespace cm::host::skel {

// ---- Attachments and skins

// A rectangle of an atlas page.
struct AtlasRegion {
    std::string name;
    std::shared_ptr<Texture> texture;  // null when the page image could not be read
    Rect2 rect;                        // pixels, y down from the page's top
};

// A textured rectangle in its bone's space, centred on (x, y).
struct RegionAttachment {
    std::string name;
    std::shared_ptr<const AtlasRegion> region;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
};
using AttachmentRef = std::shared_ptr<const RegionAttachment>;

struct Skin {
    std::string name;
    // Per slot index: attachment name -> attachment.
    std::vector<std::unordered_map<std::string, AttachmentRef>> slots;

    AttachmentRef find(int slotIndex, const std::string& attachmentName) const;
};

// ---- Setup pose

struct BoneData {
    std::string name;
    int parent = -1;  // always before the bone itself
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
    bool inheritRotation = true;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // empty: none
    Color4B color;           // straight alpha
};

// ---- Events

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// ---- Timelines

enum class Curve { Linear, Stepped };

// A bone property of one or two channels over time.
enum class BoneProperty { Rotate, Translate, Scale };

struct BoneKey {
    float time = 0;
    float a = 0, b = 0;           // rotation in a; x, y in a, b
    Curve curve = Curve::Linear;  // towards the next key
};

struct BoneTimeline {
    int bone = 0;
    BoneProperty property = BoneProperty::Rotate;
    std::vector<BoneKey> keys;  // by time
};

struct AttachmentKey {
    float time = 0;
    std::optional<std::string> name;  // nothing empties the slot
};

struct ColorKey {
    float time = 0;
    float rgba[4] = {1, 1, 1, 1};
    Curve curve = Curve::Linear;
};

struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> attachments;
    std::vector<ColorKey> colors;
};

struct EventKey {
    float time = 0;
    const EventData* event = nullptr;
};

// ---- Animations

struct Animation {
    std::string name;
    float duration = 0;  // the last key's time
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<EventKey> events;  // by time

    // The timeline of a bone property or a slot, or -1.
    int boneTimeline(int bone, BoneProperty property) const;
    int slotTimeline(int slot) const;
};

struct SkeletonData {
    float width = 0, height = 0;
    std::vector<BoneData> bones;               // the first is the root
    std::vector<SlotData> slots;               // in setup draw order
    std::vector<std::unique_ptr<Skin>> skins;  // "default" first when there is one
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;

    const Skin* defaultSkin() const;
    const Skin* findSkin(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
};

}  // namespace cm::host::skel

#pragma once
// The record of one loaded skeleton, made once per name and shared by every
// node made from it: the runtime's data, its atlas and attachment loader, and
// the name maps the nodes look animations, events, bones and slots up in.
// Nodes hold the record (and their host nodes the runtime's data), so a
// record dropped from its cache lives on while a node still uses it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/skeleton/Atlas.h"
#include "host/skeleton/SkeletonData.h"

namespace cm {

struct SkeletonAnimation {
    std::string name;
    const host::skel::Animation* animation = nullptr;
};

struct SkeletonEvent {
    std::string name;
    int intValue = 0;
    double floatValue = 0;
    std::string stringValue;
};

struct SkeletonBone {
    int index = -1;
};

struct SkeletonSlot {
    int index = -1;
};

class SkeletonData {
public:
    // Character: "Character/<name>/<name>"; effect: "Effect/<name>/skeleton"; then ".skel" or ".atlas".
    enum class Kind { Character, Effect };
    static std::string filePath(Kind kind, std::string_view name, std::string_view extension);

    // Reads both files at scale 1. A missing or damaged file is logged and gives a record of an
    // empty skeleton (no bones, slots or animations), so its nodes show nothing.
    static std::shared_ptr<SkeletonData> load(Kind kind, const std::string& name);

    SkeletonData() = default;
    ~SkeletonData() { free(); }
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    // Lets go of the runtime's data, then the loader, then the atlas it was made over (nodes that
    // hold the data keep it). The name maps stay.
    void free();

    std::string name;
    std::shared_ptr<const host::skel::SkeletonData> skeletonData;
    std::map<std::string, SkeletonAnimation, std::less<>> animations;
    std::unordered_map<const host::skel::Animation*, std::string> ptrToAnimationName;
    std::unordered_map<const host::skel::EventData*, SkeletonEvent> events;
    std::map<std::string, SkeletonBone, std::less<>> bones;
    std::map<std::string, SkeletonSlot, std::less<>> slots;
    double width = 0;
    double height = 0;
    std::shared_ptr<host::skel::Atlas> atlas;
    std::shared_ptr<host::skel::AttachmentLoader> attachmentLoader;
};

}  // namespace cm

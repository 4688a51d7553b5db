// The skeleton file readers: whatever a ".skel" or ".atlas" text holds, reading never crashes, and a
// skeleton that reads can be posed and played through every animation.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "host/skeleton/AnimationState.h"
#include "host/skeleton/Atlas.h"
#include "host/skeleton/Skeleton.h"
#include "host/skeleton/SkeletonReader.h"

namespace {

using namespace cm::host::skel;

// A small readable atlas, so that attachments in the fuzzed text that use these region names have
// something to resolve to.
constexpr const char* kAtlas =
    "page p.png\nregion a 0 0 16 16\nregion b 16 0 16 16\nregion whole 0 0 32 16\nregion body 0 0 8 8\n"
    "region arm 8 0 8 8\nregion body_red 0 8 8 8\n";

void onComplete(void*, const Animation&, int) {}
void onEvent(void*, const Animation&, const EventData&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)Atlas::read(text, nullptr, nullptr);

    // Read once and shared by all inputs; skeleton reading therefore does not depend on whether
    // the input was also a readable atlas.
    static const std::shared_ptr<Atlas> atlas = Atlas::read(kAtlas, nullptr, nullptr);
    const AttachmentLoader loader(atlas);
    auto skeletonData = readSkeletonData(text, loader, 1, nullptr);
    if (!skeletonData) {
        return 0;
    }
    auto skeleton = std::make_shared<Skeleton>(skeletonData);
    AnimationState state;
    const StateCallbacks callbacks{nullptr, &onComplete, &onEvent};
    // At most eight animations are played, which bounds the time one input can take.
    for (size_t i = 0; i < skeletonData->animations.size() && i < 8; ++i) {
        const Animation& animation = *skeletonData->animations[i];
        state.setMix(animation, *skeletonData->animations.front(), 0.1f);
        // Tracks alternate and every third animation loops: 0 loops on track 0, 1 plays once on
        // track 1, 2 once on track 0, 3 loops on track 1.
        state.setAnimation(static_cast<int>(i % 2), animation, i % 3 == 0);
        state.addAnimation(0, animation, true, 0.05f);
        // A zero step, a short one and two long ones, 2.016 seconds in all for each animation.
        for (float delta : {0.0f, 0.016f, 0.3f, 1.7f}) {
            state.update(delta, &callbacks);
            state.apply(*skeleton);
            skeleton->updateWorldTransform();
        }
    }
    for (const auto& skin : skeletonData->skins) {
        skeleton->setSkin(skin->name);
    }
    // Flipped before the last transform, so that the setup pose is also computed mirrored.
    skeleton->setFlipX(true);
    skeleton->setToSetupPose();
    skeleton->updateWorldTransform();
    return 0;
}

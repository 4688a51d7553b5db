#pragma once
// A flip-book sprite: numbered atlas frames "<name>_<n>.png" shown in turn,
// stepped from the update list it is scheduled into (at most one frame per
// update), a given number of plays or without end. After its last play it
// marks the shared record complete, leaves its parent and runs its end callback.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Sprite.h"

namespace cm {

struct FrameSpriteInfo {
    // The numbers of the first and the last frame; frames run first..last.
    int first = 1;
    int last = 1;
    // Seconds each frame shows.
    double frameTime = 0.05;
    // 0 or less: without end.
    int playCount = 0;
};

class FrameSprite : public Sprite {
public:
    // Shared with whoever keeps it; isComplete never turns back to false.
    struct Playing {
        bool isComplete = false;
    };

    // A sprite showing the first frame. Nothing moves before the caller adds it to a parent and
    // schedules it (scheduleUpdate). A frame name that no loaded atlas holds is logged and shows
    // the placeholder.
    static Ref<FrameSprite> create(std::string_view name, const FrameSpriteInfo& info) {
        return createAs<FrameSprite>(name, info);
    }
    static host::Handle createNode(std::string_view name, const FrameSpriteInfo& info);
    void init(std::string_view name, const FrameSpriteInfo& info);

    // One frame step.
    void update(float delta) override;

    // Index 0 holds the frame numbered `first`; null for a frame no loaded atlas holds.
    std::vector<Frame> m_frameList;
    int m_firstIndex = 1;
    int m_frameIndex = 1;
    double m_delayTime = 0;
    double m_unitTime = 0;
    int m_playCount = 0;
    bool m_isAutoRemove = true;
    std::shared_ptr<Playing> m_playing = std::make_shared<Playing>();
    std::function<void(FrameSprite&)> m_onAnimationEnd;

private:
    void showFrame();
};

}  // namespace cm

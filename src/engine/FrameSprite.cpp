/*
 * Steps a sprite through numbered atlas frames by counting down a delay in update. The frames are
 * looked up once in init, so an atlas loaded later does not fill a gap; update moves m_frameIndex
 * and showFrame turns it into a list position.
 */
#include "engine/FrameSprite.h"

#include <fmt/format.h>

#include "core/Log.h"

namespace cm {

namespace {

std::string frameName(std::string_view name, int number) {
    return fmt::format("{}_{}.png", name, number);
}

}  // namespace

host::Handle FrameSprite::createNode(std::string_view name, const FrameSpriteInfo& info) {
    return Sprite::createNode(SpriteFrameCache::getInstance().frame(frameName(name, info.first)));
}

void FrameSprite::init(std::string_view name, const FrameSpriteInfo& info) {
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    for (int n = info.first; n <= info.last; ++n) {
        Frame frame = frames.frame(frameName(name, n));
        if (!frame) {
            logError(fmt::format("FrameSprite: no loaded atlas holds the frame \"{}\"", frameName(name, n)));
        }
        // A missing frame still takes its place, which keeps position equal to number minus first:
        // with first 3, frame 5 sits at index 2 even if 4 is missing.
        m_frameList.push_back(std::move(frame));
    }
    m_firstIndex = info.first;
    m_frameIndex = info.first;
    m_unitTime = info.frameTime;
    m_delayTime = info.frameTime;
    m_playCount = info.playCount;
}

void FrameSprite::update(float delta) {
    m_delayTime -= delta;
    if (m_delayTime > 0) {
        return;
    }
    // The overshoot is dropped, not carried over: with 0.05 a frame, an update of 0.12 still moves
    // one frame and waits a full 0.05 again.
    m_delayTime = m_unitTime;
    ++m_frameIndex;
    // First 3 with four frames gives last 6.
    const int last = m_firstIndex + static_cast<int>(m_frameList.size()) - 1;
    if (m_frameIndex > last) {
        if (m_playCount > 0) {
            // With a count of 2, the first pass leaves 1 and starts over; the second reaches 0 and
            // ends on the last frame.
            if (--m_playCount == 0) {
                m_playing->isComplete = true;
                // Removal can drop the last holders of this wrapper before the callback runs.
                const Ref<Node> keep = self();
                if (m_isAutoRemove) {
                    removeFromParent();
                }
                if (m_onAnimationEnd) {
                    m_onAnimationEnd(*this);
                }
                return;
            }
        }
        m_frameIndex = m_firstIndex;
    }
    showFrame();
}

void FrameSprite::showFrame() {
    // The bound check also covers an empty list, which init leaves when last is below first.
    const auto index = static_cast<size_t>(m_frameIndex - m_firstIndex);
    if (index < m_frameList.size()) {
        setSpriteFrame(m_frameList[index]);
    }
}

}  // namespace cm

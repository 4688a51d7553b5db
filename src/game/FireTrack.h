#pragma once
// A trail of flames laid behind a prestige car; every other car that crosses
// a flame is paid a share of its lap gold, at most once per pause per car.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "core/Rect.h"
#include "core/Timer.h"
#include "engine/SkeletonNode.h"
#include "game/Skill.h"

namespace cm {

class FireTrack : public Skill {
public:
    static constexpr std::string_view kName = "FireTrack";
    // The trail keeps this interval and time scale under a speed boost too.
    static constexpr double kDelayTime = 0.1;
    static constexpr double kTimeScale = 1;
    static constexpr double kFlameRise = 0.2;

    // A flame on the screen and the rectangle in which it pays.
    struct Flame {
        Ref<SkeletonNode> node;
        Rect m_rect;
    };

    void init() override;
    // Value 1 is the per-car pay pause, value 2 the pay ratio.
    void updateSkillAttr(const SkillAttr& attr) override;
    void update(float delta) override;

    double m_skillCD = 2;
    double m_rewardRatio = 1;
    std::unique_ptr<Timer> m_timer;
    // By node handle; a flame that left the screen is dropped before it could pay again.
    std::map<uint64_t, Flame> m_fireEffects;
    double m_delayTime = kDelayTime;
    double m_timeScale = kTimeScale;

private:
    void createFireTrack();
    void payCarsIn(const Rect& rect);
};

}  // namespace cm

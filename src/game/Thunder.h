#pragma once
// A lightning bolt from a prestige car strikes a parked car and raises its car
// id. Drawn after each cool-down; a fresh unlock strikes surely once, 10 s in.

#include <string_view>

#include "core/Vec.h"
#include "engine/FrameSprite.h"
#include "game/Skill.h"

namespace cm {

class Thunder : public Skill {
public:
    static constexpr std::string_view kName = "Thunder";
    static constexpr int kMaxCarID = 30;
    static constexpr int kBoltZOrder = 99;
    static constexpr double kHitRise = 20;
    static constexpr double kHitScale = 0.7;
    static constexpr FrameSpriteInfo kBolt{1, 3, 0.02, 6};

    void init() override;
    // Cool-down, chance, lowest and highest target car id, largest raise; restarts the cool-down.
    void updateSkillAttr(const SkillAttr& attr) override;
    void update(float delta) override;

    double m_skillCD = 0;
    double m_chance = 0;
    int m_minTargetLevel = 1;
    int m_maxTargetLevel = 1;
    int m_levelUpCount = 1;
    bool m_isFirstUnlock = false;
    // The bolt while it shows.
    Ref<FrameSprite> m_thunderAnim;
    // The struck slot's position.
    XY m_endPos;

private:
    void checkTrigger();
    void showThunder(const XY& slotPos);
    void stretchThunder();
};

}  // namespace cm

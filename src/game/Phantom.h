#pragma once
// The phantom skill: once its cool-down is over and no phantom runs, a draw
// (sure after a fresh unlock) splits its car into phantom cars that appear one
// after another at the split point, run a few laps and pay their parent's lap
// gold times the parent's phantom ratio. The last phantom to leave restarts
// the cool-down (resetSkillCD), so the next draw comes one full cool-down later.

#include <string_view>

#include "game/Skill.h"

namespace cm {

class Phantom : public Skill {
public:
    static constexpr std::string_view kName = "Phantom";
    // Between two phantoms of a split.
    static constexpr double kSplitInterval = 0.15;

    void init() override;
    void updateSkillAttr(const SkillAttr& attr) override;
    void update(float delta) override;
    // The cool-down starts again at its full value.
    void resetSkillCD() { m_cd = m_skillCD; }

    double m_skillCD = 0;
    double m_chance = 0;
    int m_splitCount = 0;
    int m_lapCount = 0;
    bool m_isFirstUnlock = false;

private:
    void split();
};

}  // namespace cm

#pragma once
// A 200 x 200 wind area dragged along with a prestige car: ordinary cars that
// enter it are sped up for a short time, phantoms on every frame they are in.

#include <string_view>

#include "core/Rect.h"
#include "game/Skill.h"

namespace cm {

class StrongWind : public Skill {
public:
    static constexpr std::string_view kName = "StrongWind";

    // Per-car wind pause, speed-up ratio, wind time; the cool-down is not used.
    void updateSkillAttr(const SkillAttr& attr) override;
    void update(float delta) override;

    // The area's lower-left corner for a wind car at (x, y) on a screen `visibleWidth` wide. A car
    // exactly on x = W/2 or y = the track's middle, off the straights, takes the corner (x, y).
    Vec getAreaCorner(double x, double y, double visibleWidth) const;

    double m_skillCD = 0;
    double m_speedUpRatio = 0;
    double m_duration = 0;
    double m_rectWidth = 200;
    double m_rectHeight = 200;
    Rect m_airTrackRect{0, 0, 200, 200};
};

}  // namespace cm

#pragma once
// The stadium track around the parking grid, in design units (y up), computed
// once from the visible width: two vertical straights 444 x scale apart, corner
// arcs of radius 180 and a height of 700. Cars lap it counter-clockwise.

#include "core/Rect.h"

namespace cm {

struct TrackGeometry {
    static constexpr double kRunwayWidth = 444;
    static constexpr double kRunwayHeight = 700;
    static constexpr double kMidHeight = 512;
    static constexpr double kCircleR = 180;
    static constexpr double kStartRectWidth = 100;
    // The lap length uses 3.14, as the lap times were tuned with it.
    static constexpr double kPi = 3.14;

    double m_leftX = 0;
    double m_rightX = 0;
    double m_midHeight = kMidHeight;
    double m_circleR = kCircleR;
    double m_straightWidth = 0;
    double m_straightHeight = 0;
    double m_leftCx = 0;
    double m_rightCx = 0;
    double m_topCy = 0;
    double m_bottomCy = 0;

    // The geometry for a visible width; the horizontal scale is at most 1.
    static TrackGeometry compute(double visibleWidth);

    double lapLength() const { return 2 * (m_straightWidth + m_straightHeight) + 2 * kPi * m_circleR; }
    // The right straight between the corner heights: where cars take off.
    Rect startRect() const;
};

}  // namespace cm

/*
 * Derives the track's edges, straights and arc centres from the screen width, centred on it.
 */
#include "game/TrackGeometry.h"

#include <algorithm>

namespace cm {

TrackGeometry TrackGeometry::compute(double visibleWidth) {
    // Narrow screens shrink the width alone; height and radius stay.
    const double scale = std::min(1.0, visibleWidth / 540);
    const double runwayWidth = kRunwayWidth * scale;
    const double half = visibleWidth / 2;
    TrackGeometry t;
    t.m_leftX = half - runwayWidth / 2;
    t.m_rightX = half + runwayWidth / 2;
    t.m_midHeight = kMidHeight;
    t.m_circleR = kCircleR;
    // At width 540 this is 444 - 360 = 84, putting the arc centres at x 228 and 312, y 342 and
    // 682.
    t.m_straightWidth = runwayWidth - 2 * kCircleR;
    t.m_straightHeight = kRunwayHeight - 2 * kCircleR;
    t.m_leftCx = half - t.m_straightWidth / 2;
    t.m_rightCx = half + t.m_straightWidth / 2;
    t.m_topCy = kMidHeight + t.m_straightHeight / 2;
    t.m_bottomCy = kMidHeight - t.m_straightHeight / 2;
    return t;
}

Rect TrackGeometry::startRect() const {
    return Rect::createCenter(m_rightX, m_midHeight, kStartRectWidth, m_topCy - m_bottomCy);
}

}  // namespace cm

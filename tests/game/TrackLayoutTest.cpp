// The track's numbers and the grid's shape, without a screen.

#include <gtest/gtest.h>

#include <set>

#include "game/ParkingLayout.h"
#include "game/TrackGeometry.h"

namespace cm {
namespace {

TEST(TrackGeometryTest, DesignWidthAndNarrowScreens) {
    const TrackGeometry t = TrackGeometry::compute(540);
    EXPECT_DOUBLE_EQ(t.m_leftX, 48);
    EXPECT_DOUBLE_EQ(t.m_rightX, 492);
    EXPECT_DOUBLE_EQ(t.m_straightWidth, 84);
    EXPECT_DOUBLE_EQ(t.m_straightHeight, 340);
    EXPECT_DOUBLE_EQ(t.m_leftCx, 228);
    EXPECT_DOUBLE_EQ(t.m_rightCx, 312);
    EXPECT_DOUBLE_EQ(t.m_topCy, 682);
    EXPECT_DOUBLE_EQ(t.m_bottomCy, 342);
    EXPECT_NEAR(t.lapLength(), 1978.4, 1e-9);
    const Rect start = t.startRect();
    EXPECT_FLOAT_EQ(start.x, 442);
    EXPECT_FLOAT_EQ(start.y, 342);
    EXPECT_FLOAT_EQ(start.width, 100);
    EXPECT_FLOAT_EQ(start.height, 340);

    // Wider screens keep the runway's width; narrower ones shrink it, down to crossed corners.
    const TrackGeometry wide = TrackGeometry::compute(600);
    EXPECT_DOUBLE_EQ(wide.m_rightX - wide.m_leftX, 444);
    const TrackGeometry narrow = TrackGeometry::compute(432);
    EXPECT_NEAR(narrow.m_straightWidth, -4.8, 1e-9);
    EXPECT_GT(narrow.m_leftCx, narrow.m_rightCx);
}

ParkingLayout layoutFor(int parkingCount, int videoParkCount = 0, bool vip = false, bool hasNew = false) {
    ParkingLayoutInput in;
    in.parkingCount = parkingCount;
    in.videoParkCount = videoParkCount;
    in.isVip = vip;
    in.hasNewParking = hasNew;
    in.slotWidth = 180;
    in.slotHeight = 140;
    return ParkingLayout::compute(in);
}

std::vector<int> rowSizes(const ParkingLayout& layout) {
    std::vector<int> sizes;
    double lastY = 1e9;
    for (const ParkingSlotInfo& slot : layout.slots) {
        if (slot.y != lastY) {
            sizes.push_back(0);
            lastY = slot.y;
        }
        ++sizes.back();
    }
    return sizes;
}

TEST(ParkingLayoutTest, RowsByCount) {
    struct Case {
        int parkingCount;
        int videoParkCount;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {4, 0, {2, 2, 1}},               // level 1: the plus slot alone in the middle
        {12, 0, {3, 2, 2, 2, 2, 2}},     // level 16: 13 slots, three on top
        {16, 0, {3, 3, 3, 3, 3, 2}},     // 17 slots
        {20, 2, {3, 3, 3, 3, 3, 3, 2}},  // 20 slots in seven rows
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowSizes(layoutFor(c.parkingCount, c.videoParkCount)), c.rows) << c.parkingCount;
    }
    const ParkingLayout level1 = layoutFor(4);
    EXPECT_FALSE(level1.hasThreeRolParking);
    EXPECT_DOUBLE_EQ(level1.slots[0].x, 270 - 80);
    EXPECT_DOUBLE_EQ(level1.slots[1].x, 270 + 80);
    EXPECT_DOUBLE_EQ(level1.slots[4].x, 270);
    EXPECT_TRUE(level1.slots[4].isPlusSign);
    // Three rows of 105 about y 542.
    EXPECT_DOUBLE_EQ(level1.slots[0].y, 542 + 105);
    EXPECT_DOUBLE_EQ(level1.slots[4].y, 542 - 105);

    const ParkingLayout level16 = layoutFor(12);
    EXPECT_TRUE(level16.hasThreeRolParking);
    EXPECT_DOUBLE_EQ(level16.slots[0].x, 270 - 130);
    EXPECT_DOUBLE_EQ(level16.slots[2].x, 270 + 130);
    EXPECT_DOUBLE_EQ(level16.slots[0].y, 542 + 2.5 * 105);
}

TEST(ParkingLayoutTest, TallGridsStayInsideTheTrack) {
    // Seven rows centred on six would put the lowest row on the bottom straight (y 162).
    const ParkingLayout layout = layoutFor(20, 2);
    EXPECT_EQ(layout.rows, 7);
    double top = -1e9;
    double bottom = 1e9;
    for (const ParkingSlotInfo& slot : layout.slots) {
        top = std::max(top, slot.y);
        bottom = std::min(bottom, slot.y);
    }
    EXPECT_DOUBLE_EQ((top + bottom) / 2, 542);
}

TEST(ParkingLayoutTest, FlaggedAndVipSlots) {
    struct Case {
        int parkingCount;
        int videoParkCount;
        int flagged;  // 0: none
    };
    const Case cases[] = {
        {5, 0, 5},    // level 2: the slot before the plus slot
        {6, 2, 6},    // the second video slot: the plus slot is gone, the last slot flagged
        {12, 0, 3},   // 13 slots: the end of the row of three
        {17, 0, 16},  // 18 slots
        {18, 0, 0},   // 19 slots: seven rows, and slot 21 does not exist
    };
    for (const Case& c : cases) {
        const ParkingLayout layout = layoutFor(c.parkingCount, c.videoParkCount, false, true);
        std::set<int> flagged;
        for (const ParkingSlotInfo& slot : layout.slots) {
            if (slot.isNewParking) {
                flagged.insert(slot.parkingID);
            }
        }
        EXPECT_EQ(flagged, c.flagged ? std::set<int>{c.flagged} : std::set<int>{}) << c.parkingCount;
    }
    // VIP: the two slots just below the plus slot; the plus slot keeps its own picture.
    const ParkingLayout vip = layoutFor(6, 0, true);
    std::set<int> vipSlots;
    for (const ParkingSlotInfo& slot : vip.slots) {
        if (slot.isVipParking) {
            vipSlots.insert(slot.parkingID);
        }
    }
    EXPECT_EQ(vipSlots, (std::set<int>{5, 6}));
    EXPECT_TRUE(vip.slots[6].isPlusSign);
}

}  // namespace
}  // namespace cm

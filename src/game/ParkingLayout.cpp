/*
 * Turns a slot count into positions and marks. compute first settles the column mode, cell size,
 * row count and the slot that may be marked new, then one loop places the slots from the top row
 * down. Each slot beyond twelve turns a row of two into a row of three, so the grid stays at six
 * rows up to 18 slots.
 */
#include "game/ParkingLayout.h"

#include <algorithm>

namespace cm {

namespace {

int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

}  // namespace

ParkingLayout ParkingLayout::compute(const ParkingLayoutInput& in) {
    ParkingLayout layout;
    // The plus slot comes last and is there until two slots are won by video.
    const bool hasPlus = in.videoParkCount < 2;
    const int n = in.parkingCount + (hasPlus ? 1 : 0);
    layout.hasThreeRolParking = n > kMaxTwoColumnSlots;
    const double half = in.visibleWidth / 2;
    const double s = std::min(1.0, in.visibleWidth / 540);
    const double ch = in.slotHeight * kSlotScale + 35;
    const double centreY = in.midHeight + 30;

    int flagID = 0;
    double cw = 0;
    int t = 0;
    if (!layout.hasThreeRolParking) {
        cw = in.slotWidth * kSlotScale + 70;
        layout.rows = ceilDiv(n, 2);
        flagID = hasPlus ? n - 1 : n;
    } else {
        cw = in.slotWidth * kSlotScale + 40 * s;
        t = n - kMaxTwoColumnSlots;
        // With n = 14, t is 2: six slots fill two rows of three and the other eight fill four rows
        // of two.
        const int inThrees = std::min(n, 3 * t);
        const int realRows = ceilDiv(inThrees, 3) + ceilDiv(n - inThrees, 2);
        // A grid taller than six rows would reach the track: it is centred on its own rows.
        layout.rows = std::max(kThreeColumnRows, realRows);
        if (n == 18) {
            flagID = 16;
        } else if (3 * t <= n && 3 * t != 18) {
            // The last slot in the rows of three, 6 when n is 14. Above 18 slots flagID stays 0,
            // which matches no slot.
            flagID = 3 * t;
        }
    }

    for (int i = 1; i <= n; ++i) {
        int row = 0;
        double x = half;
        if (!layout.hasThreeRolParking) {
            row = ceilDiv(i, 2);
            if (i == n && n % 2 == 1) {
                x = half;
            } else {
                x = i % 2 == 1 ? half - cw / 2 : half + cw / 2;
            }
        } else if (i <= 3 * t) {
            row = ceilDiv(i, 3);
            const int c = i % 3 == 0 ? 3 : i % 3;
            x = half + (c - 2) * cw;
        } else {
            const int j = i - 3 * t;
            row = t + ceilDiv(j, 2);
            x = j % 2 == 1 ? half - cw / 2 : half + cw / 2;
        }
        ParkingSlotInfo slot;
        slot.parkingID = i;
        slot.x = x;
        // With six rows, row 1 lies 2.5 cells above the centre and row 6 lies 2.5 below.
        slot.y = layout.rows * ch / 2 - (row - 0.5) * ch + centreY;
        slot.parkingScale = kSlotScale;
        slot.isNewParking = in.hasNewParking && i == flagID;
        // The last two usable slots: 9 and 10 of 10.
        slot.isVipParking = in.isVip && in.parkingCount - 2 < i && i <= in.parkingCount;
        slot.isPlusSign = hasPlus && i == n;
        layout.slots.push_back(slot);
    }
    return layout;
}

}  // namespace cm

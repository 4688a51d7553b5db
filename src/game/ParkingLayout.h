#pragma once
// Where the parking slots of a grid stand: two columns for up to 12 slots,
// else rows of three on top and rows of two below, centred about the track's
// middle raised by 30. Pure arithmetic, so the grid's shape is testable alone.

#include <optional>
#include <vector>

namespace cm {

// The record createParking takes.
struct ParkingSlotInfo {
    int parkingID = 0;
    double x = 0;
    double y = 0;
    double parkingScale = 0.5;
    bool isNewParking = false;
    bool isVipParking = false;
    bool isPlusSign = false;
};

struct ParkingLayoutInput {
    int parkingCount = 0;    // usable slots, without the plus slot
    int videoParkCount = 0;  // slots won by video, 0..2
    bool isVip = false;
    bool hasNewParking = false;
    double visibleWidth = 540;
    double slotWidth = 0;  // of the slot picture, unscaled
    double slotHeight = 0;
    double midHeight = 512;
};

struct ParkingLayout {
    static constexpr double kSlotScale = 0.5;
    static constexpr int kMaxTwoColumnSlots = 12;
    // The row count three-column grids are centred on, unless they have more rows.
    static constexpr int kThreeColumnRows = 6;

    std::vector<ParkingSlotInfo> slots;  // slot i at index i - 1
    bool hasThreeRolParking = false;
    int rows = 0;

    static ParkingLayout compute(const ParkingLayoutInput& in);
};

}  // namespace cm

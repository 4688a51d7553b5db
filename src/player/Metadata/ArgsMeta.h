#pragma once
// Loose game constants, with the draw weights of the lucky-star slot and the prize wheel.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "player/Metadata/MetaFile.h"

namespace cm {

class ArgsMeta {
public:
    static constexpr const char* kName = "ArgsMeta";
    static constexpr MetaShape kShape = MetaShape::Keyed;

    // Diamonds of the slot's prizes by drawn position; the first when the draw gives nothing.
    static constexpr std::array<int, 6> kSlotPrizes{5, 6, 7, 8, 9, 10};

    struct RoullteSector {
        std::string type;  // "plane", "diamond" or "gold"
        std::optional<double> count;
        double weight = 0;
        std::optional<std::string> icon;
        double scale = 0;
    };

    static const ArgsMeta& get();
    static ArgsMeta fromJson(const nlohmann::json& args);

    double speedBuffDuration = 0;
    double touchSpeedDuration = 0;
    double limitGoldRatio = 0;
    double maxDiscount = 0;
    double recycleRatio = 0;
    int vipUnlockLevel = 0;
    int evaluateReward = 20;
    std::vector<double> luckyStar;  // weights
    std::vector<double> slot;       // weights
    std::vector<RoullteSector> roullte;

    // The sector number (from 1) drawn over the wheel's weights.
    std::optional<int> drawRoullteSector(const WeightPick& pick) const;
    // Diamonds of a slot draw.
    int drawSlotPrize(const WeightPick& pick) const;
};

}  // namespace cm

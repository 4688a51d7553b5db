#pragma once
// Timing and contents of the gift boxes that drop onto free parking slots.

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "player/Metadata/MetaFile.h"

namespace cm {

class GiftBoxMeta {
public:
    static constexpr const char* kName = "GiftBoxMeta";
    static constexpr MetaShape kShape = MetaShape::Keyed;

    struct GiftBoxCarRow {
        std::vector<int> carID;      // candidate car kinds
        std::vector<double> weight;  // their weights, in the same order
    };

    static const GiftBoxMeta& get();
    static GiftBoxMeta fromJson(const nlohmann::json& sections);

    // Seconds a dropped box waits before it opens by itself (10 when the table has none).
    double giftBoxLife() const { return m_giftBoxLife; }
    // Shortest and longest drop interval in seconds.
    const std::vector<double>& interval() const { return m_interval; }
    const std::vector<GiftBoxCarRow>& giftBoxCar() const { return m_giftBoxCar; }

    // The candidates for a highest car id: 0 counts as 1, ids beyond the list take its last row.
    const GiftBoxCarRow* giftBoxCarRow(int highestCarID) const;
    // The car inside a box, drawn among the row's candidates by their weights.
    std::optional<int> drawGiftBoxCar(int highestCarID, const WeightPick& pick) const;

private:
    double m_giftBoxLife = 10;
    std::vector<double> m_interval;
    std::vector<GiftBoxCarRow> m_giftBoxCar;
};

}  // namespace cm

#pragma once
// The car kinds, keyed by car id: a gap-free list from 1 whose order is the shop's display order.
// Ids 1 to 30 are the ordinary kinds that merge into the next id; prestige cars follow.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "player/Metadata/MetaFile.h"

namespace cm {

class CarListMeta {
public:
    static constexpr const char* kName = "CarListMeta";
    static constexpr MetaShape kShape = MetaShape::List;

    // Values of `type`. The record's income rule treats every type but 2 as ordinary.
    static constexpr int kOnSale = 1;
    static constexpr int kPrestige = 2;
    // Runs only as a phantom copy: neither parked nor a prestige car, listed in no shop tab.
    static constexpr int kPhantomCopy = 3;
    static constexpr int kNeverOnSale = 4;

    static constexpr int kHighestOrdinaryCarID = 30;
    // Taken as the phantom car when no row names the "Phantom" skill.
    static constexpr int kDefaultPhantomCarID = 35;

    struct Row {
        int carID = 0;
        std::string name;  // editors' label; the game shows the text of textKey
        std::string textKey;
        int type = 0;
        std::string stopImage;
        double stopCarScale = 0;
        std::string runImage;
        double runCarScale = 0.6;
        int unlockLevel = 0;
        // Gold amounts as plain numbers (all far below 2^53); callers build a BigInt from them,
        // which drops the fraction as the price rules want.
        double price = 0;
        double priceRatio = 0;
        double lapTime = 0;
        double lapGold = 0;
        double goldRatio = 0;
        int exp = 0;
        int streakID = 0;
        std::optional<std::string> skillID;
        std::optional<int> phantomID;
    };

    static const CarListMeta& get();
    static CarListMeta fromJson(const nlohmann::json& list);

    const Row* find(int carID) const;
    const std::vector<Row>& rows() const { return m_rows; }
    // The car with the "Phantom" skill, or kDefaultPhantomCarID when no row names it.
    int phantomCarID() const;

private:
    std::vector<Row> m_rows;
};

}  // namespace cm

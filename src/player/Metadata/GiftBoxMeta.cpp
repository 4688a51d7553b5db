/*
 * Loads gift box timing and car candidates, then picks a car in two steps: the highest car id
 * chooses a row, and the caller's weighted pick chooses a position in it.
 */
#include "player/Metadata/GiftBoxMeta.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace cm {

const GiftBoxMeta& GiftBoxMeta::get() {
    return sharedMeta<GiftBoxMeta>();
}

GiftBoxMeta GiftBoxMeta::fromJson(const nlohmann::json& sections) {
    using namespace meta;
    GiftBoxMeta t;
    const std::vector<double> life = numbers(sections, "giftBoxLife");
    t.m_giftBoxLife = life.empty() ? 10 : life.front();
    t.m_interval = numbers(sections, "interval");
    for (const nlohmann::json* r : listRows(member(sections, "giftBoxCar"))) {
        t.m_giftBoxCar.push_back({wholeNumbers(*r, "carID"), numbers(*r, "weight")});
    }
    return t;
}

const GiftBoxMeta::GiftBoxCarRow* GiftBoxMeta::giftBoxCarRow(int highestCarID) const {
    const int rows = static_cast<int>(m_giftBoxCar.size());
    // With 3 rows, 0 becomes 1 and 9 becomes 3. The inner max keeps the upper bound at 1 for an
    // empty list, where at then gives nullptr.
    return meta::at(m_giftBoxCar, std::clamp(highestCarID, 1, std::max(rows, 1)));
}

std::optional<int> GiftBoxMeta::drawGiftBoxCar(int highestCarID, const WeightPick& pick) const {
    const GiftBoxCarRow* row = giftBoxCarRow(highestCarID);
    if (row == nullptr) {
        return std::nullopt;
    }
    std::optional<int> drawn = pick(row->weight);
    // The position comes from the weights, so a carID list shorter than them can give no car.
    const int* car = drawn ? meta::at(row->carID, *drawn) : nullptr;
    return car ? std::optional<int>(*car) : std::nullopt;
}

}  // namespace cm

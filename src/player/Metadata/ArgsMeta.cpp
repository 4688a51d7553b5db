/*
 * Reads loose constants and draw weights from one keyed JSON object, with a default for each
 * missing or wrong-kind constant, and turns weighted picks into a wheel sector or a slot prize.
 * The random choice comes from the caller's pick, whose 1-based answer is range-checked before it
 * is used.
 */
#include "player/Metadata/ArgsMeta.h"

#include <nlohmann/json.hpp>

namespace cm {

namespace {

// The `weight` list of row 1 of a one-row list.
std::vector<double> firstRowWeights(const nlohmann::json& list) {
    // An absent or non-array member yields no rows, so the weights come back empty instead of
    // failing.
    std::vector<const nlohmann::json*> rows = meta::listRows(list);
    return rows.empty() ? std::vector<double>{} : meta::numbers(*rows.front(), "weight");
}

}  // namespace

const ArgsMeta& ArgsMeta::get() {
    return sharedMeta<ArgsMeta>();
}

ArgsMeta ArgsMeta::fromJson(const nlohmann::json& args) {
    using namespace meta;
    ArgsMeta t;
    t.speedBuffDuration = numberOr(args, "speedBuffDuration", 0);
    t.touchSpeedDuration = numberOr(args, "touchSpeedDuration", 0);
    t.limitGoldRatio = numberOr(args, "limitGoldRatio", 0);
    t.maxDiscount = numberOr(args, "maxDiscount", 0);
    t.recycleRatio = numberOr(args, "recycleRatio", 0);
    t.vipUnlockLevel = intOr(args, "vipUnlockLevel", 0);
    t.evaluateReward = intOr(args, "evaluateReward", 20);
    t.luckyStar = firstRowWeights(member(args, "luckyStar"));
    t.slot = firstRowWeights(member(args, "slot"));
    for (const nlohmann::json* r : listRows(member(args, "roullte"))) {
        t.roullte.push_back({textOr(*r, "type"), optNumber(*r, "count"), numberOr(*r, "weight", 0),
                             optText(*r, "icon"), numberOr(*r, "scale", 0)});
    }
    return t;
}

std::optional<int> ArgsMeta::drawRoullteSector(const WeightPick& pick) const {
    std::vector<double> weights;
    for (const RoullteSector& sector : roullte) {
        weights.push_back(sector.weight);
    }
    std::optional<int> drawn = pick(weights);
    // A pick outside the sector list counts as no draw; the wheel has no default sector, unlike
    // the slot.
    if (!drawn || *drawn < 1 || *drawn > static_cast<int>(roullte.size())) {
        return std::nullopt;
    }
    return drawn;
}

int ArgsMeta::drawSlotPrize(const WeightPick& pick) const {
    std::optional<int> drawn = pick(slot);
    if (!drawn || *drawn < 1 || *drawn > static_cast<int>(kSlotPrizes.size())) {
        return kSlotPrizes.front();
    }
    // Positions start at 1, the array at 0: a draw of 3 reads index 2, 7 diamonds.
    return kSlotPrizes[static_cast<size_t>(*drawn - 1)];
}

}  // namespace cm

/*
 * Loads tutorial steps keyed by whole-number id, dropping entries with other keys or non-object
 * values, and walks their next links to the first step still to be shown.
 */
#include "player/Metadata/GuideMeta.h"

#include <nlohmann/json.hpp>

namespace cm {

const GuideMeta& GuideMeta::get() {
    return sharedMeta<GuideMeta>();
}

GuideMeta GuideMeta::fromJson(const nlohmann::json& steps) {
    using namespace meta;
    GuideMeta t;
    for (const auto& [key, r] : steps.items()) {
        if (std::optional<int> id = keyNumber(key); id && r.is_object()) {
            t.m_rows[*id] = {textOr(r, "name"), intOr(r, "type", 0), intOr(r, "next", 0)};
        }
    }
    return t;
}

const GuideMeta::Row* GuideMeta::find(int guideID) const {
    return meta::findIn(m_rows, guideID);
}

std::optional<int> GuideMeta::walkChain(int guideID,
                                        const std::function<bool(const std::string& flag)>& isSet) const {
    // Each step is visited at most once, so a chain that loops back ends instead of spinning.
    for (size_t steps = 0; steps <= m_rows.size(); ++steps) {
        const Row* row = find(guideID);
        if (row == nullptr) {
            return std::nullopt;
        }
        // Only a newbie step whose flag is set is passed over; other types stop the walk without
        // asking isSet. If step 1 is a set newbie with next 2 and step 2 is unset, the walk gives
        // 2.
        if (row->type != kNewbie || !isSet(row->name)) {
            return guideID;
        }
        guideID = row->next;
    }
    return std::nullopt;
}

}  // namespace cm

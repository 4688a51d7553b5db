/*
 * Loads the trail styles, each a mixed list of numbers and texts under "value", into rows found by
 * numeric id.
 */
#include "player/Metadata/StreakMeta.h"

#include <nlohmann/json.hpp>

namespace cm {

namespace {

double numberAt(const nlohmann::json& list, size_t i) {
    // The size is tested first because indexing a const JSON array past its end is undefined; a
    // missing or wrongly typed entry gives 0.
    return i < list.size() && list[i].is_number() ? list[i].get<double>() : 0.0;
}

std::string textAt(const nlohmann::json& list, size_t i) {
    return i < list.size() && list[i].is_string() ? list[i].get<std::string>() : std::string();
}

}  // namespace

const StreakMeta& StreakMeta::get() {
    return sharedMeta<StreakMeta>();
}

StreakMeta StreakMeta::fromJson(const nlohmann::json& styles) {
    StreakMeta table;
    for (const auto& [key, row] : styles.items()) {
        const std::optional<int> id = meta::keyNumber(key);
        // Rows with a key that is no number or without a "value" list are left out, so find() has
        // nothing for them.
        if (!id || !row.is_object() || !row.contains("value") || !row["value"].is_array()) {
            continue;
        }
        const nlohmann::json& v = row["value"];
        table.m_rows[*id] = {numberAt(v, 0), numberAt(v, 1), numberAt(v, 2),
                             textAt(v, 3),   textAt(v, 4),   numberAt(v, 5)};
    }
    return table;
}

const StreakMeta::Row* StreakMeta::find(int streakID) const {
    return meta::findIn(m_rows, streakID);
}

}  // namespace cm

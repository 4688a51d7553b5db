/*
 * Turns a keyed JSON object into rows looked up by name; entries that are not objects are skipped,
 * so find gives nullptr for them as for unknown names.
 */
#include "player/Metadata/AdsMeta.h"

#include <nlohmann/json.hpp>

namespace cm {

const AdsMeta& AdsMeta::get() {
    return sharedMeta<AdsMeta>();
}

AdsMeta AdsMeta::fromJson(const nlohmann::json& points) {
    AdsMeta t;
    for (const auto& [name, r] : points.items()) {
        if (r.is_object()) {
            t.m_rows[name] = {meta::optNumber(r, "duration"), meta::textOr(r, "pointID")};
        }
    }
    return t;
}

const AdsMeta::Row* AdsMeta::find(const std::string& name) const {
    return meta::findIn(m_rows, name);
}

}  // namespace cm

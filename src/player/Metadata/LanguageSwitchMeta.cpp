/*
 * Loads the language list in order and filters it by switch; a row whose switch is missing or not
 * a number reads as 0 and so counts as off.
 */
#include "player/Metadata/LanguageSwitchMeta.h"

#include <nlohmann/json.hpp>

namespace cm {

const LanguageSwitchMeta& LanguageSwitchMeta::get() {
    return sharedMeta<LanguageSwitchMeta>();
}

LanguageSwitchMeta LanguageSwitchMeta::fromJson(const nlohmann::json& list) {
    using namespace meta;
    LanguageSwitchMeta t;
    for (const nlohmann::json* r : listRows(list)) {
        t.m_rows.push_back({optText(*r, "text"), textOr(*r, "languageKey"), intOr(*r, "switch", 0)});
    }
    return t;
}

bool LanguageSwitchMeta::isSwitchedOn(const std::string& languageKey) const {
    for (const Row& row : m_rows) {
        if (row.languageKey == languageKey && row.switchOn == 1) {
            return true;
        }
    }
    return false;
}

std::vector<const LanguageSwitchMeta::Row*> LanguageSwitchMeta::switchedOn() const {
    std::vector<const Row*> rows;
    for (const Row& row : m_rows) {
        if (row.switchOn == 1) {
            // Points into m_rows, so the result is valid only as long as this table lives and
            // stays unchanged.
            rows.push_back(&row);
        }
    }
    return rows;
}

}  // namespace cm

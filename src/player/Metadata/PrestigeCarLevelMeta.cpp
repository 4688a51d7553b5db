/*
 * Turns the skills' JSON into one list of level rows per skill name and answers look-ups by name
 * and level from it.
 */
#include "player/Metadata/PrestigeCarLevelMeta.h"

#include <nlohmann/json.hpp>

namespace cm {

const PrestigeCarLevelMeta& PrestigeCarLevelMeta::get() {
    return sharedMeta<PrestigeCarLevelMeta>();
}

PrestigeCarLevelMeta PrestigeCarLevelMeta::fromJson(const nlohmann::json& skills) {
    PrestigeCarLevelMeta table;
    for (const auto& [skill, levels] : skills.items()) {
        // The entry is made before any row is read, so a skill without rows is stored with an
        // empty list and counts 0 levels, just like an unknown one.
        std::vector<SkillAttr>& rows = table.m_skills[skill];
        for (const nlohmann::json* r : meta::listRows(levels)) {
            rows.push_back({meta::numbers(*r, "value"), meta::optInt(*r, "pos")});
        }
    }
    return table;
}

const SkillAttr* PrestigeCarLevelMeta::find(const std::string& skill, int skillLevel) const {
    auto it = m_skills.find(skill);
    return it == m_skills.end() ? nullptr : meta::at(it->second, skillLevel);
}

int PrestigeCarLevelMeta::levelCount(const std::string& skill) const {
    auto it = m_skills.find(skill);
    return it == m_skills.end() ? 0 : static_cast<int>(it->second.size());
}

}  // namespace cm

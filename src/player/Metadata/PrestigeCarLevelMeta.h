#pragma once
// The values of the prestige-car skills by skill name, then by skill level (a gap-free list; its
// length is the skill's highest level).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "player/Metadata/MetaFile.h"

namespace cm {

struct SkillAttr {
    std::vector<double> value;  // meaning depends on the skill
    std::optional<int> pos;     // "Portal" only: the exit place on the track

    // value[position] counted from 1, or the fallback when the row has no such value.
    double valueAt(size_t position, double fallback) const {
        return position >= 1 && position <= value.size() ? value[position - 1] : fallback;
    }
};

class PrestigeCarLevelMeta {
public:
    static constexpr const char* kName = "PrestigeCarLevelMeta";
    static constexpr MetaShape kShape = MetaShape::Keyed;

    static const PrestigeCarLevelMeta& get();
    static PrestigeCarLevelMeta fromJson(const nlohmann::json& skills);

    const SkillAttr* find(const std::string& skill, int skillLevel) const;
    // The number of levels of a skill; 0 for a skill the table lacks.
    int levelCount(const std::string& skill) const;

private:
    std::map<std::string, std::vector<SkillAttr>> m_skills;
};

}  // namespace cm

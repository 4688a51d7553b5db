/*
 * Holds one row per player level and answers questions about levels, features and sections. A
 * row's place in the list is its level: index 0 is level 1. Absent columns stay absent on loading,
 * which lets carried() tell "unchanged here" from a written 0.
 */
#include "player/Metadata/StageAttrMeta.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace cm {

const StageAttrMeta& StageAttrMeta::get() {
    return sharedMeta<StageAttrMeta>();
}

StageAttrMeta StageAttrMeta::fromJson(const nlohmann::json& list) {
    using namespace meta;
    StageAttrMeta table;
    for (const nlohmann::json* r : listRows(list)) {
        Row row;
        row.levelSection = intOr(*r, "levelSection", 0);
        row.exp = optInt(*r, "exp");
        row.limitCount = optInt(*r, "limitCount");
        row.parkingCount = optInt(*r, "parkingCount");
        row.func = optText(*r, "func");
        row.funcIcon = optText(*r, "funcIcon");
        table.m_rows.push_back(std::move(row));
    }
    return table;
}

const StageAttrMeta::Row* StageAttrMeta::find(int level) const {
    return meta::at(m_rows, level);
}

std::optional<int> StageAttrMeta::carried(int level, std::optional<int> Row::*column) const {
    // Walks down from the level, cut to the table's length, to the first row with a value. With 4
    // written at level 1 and 6 at level 5, level 3 gives 4 and level 7 gives 6; level 0 never
    // enters the loop.
    for (int l = std::min(level, static_cast<int>(m_rows.size())); l >= 1; --l) {
        if (const std::optional<int>& v = m_rows[static_cast<size_t>(l - 1)].*column) {
            return v;
        }
    }
    return std::nullopt;
}

std::optional<int> StageAttrMeta::limitCount(int level) const {
    return carried(level, &Row::limitCount);
}

std::optional<int> StageAttrMeta::parkingCount(int level) const {
    return carried(level, &Row::parkingCount);
}

int StageAttrMeta::openLevel(const std::string& func) const {
    int level = 1;
    // The loop runs to the end without a break, so a feature named at levels 3 and 9 opens at 9.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].func == func) {
            level = static_cast<int>(i) + 1;
        }
    }
    return level;
}

std::optional<int> StageAttrMeta::section(int level) const {
    if (level < 1 || m_rows.empty()) {
        return std::nullopt;
    }
    return meta::at(m_rows, std::min(level, static_cast<int>(m_rows.size())))->levelSection;
}

std::optional<StageAttrMeta::SectionBar> StageAttrMeta::sectionBar(int section) const {
    SectionBar bar;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].levelSection == section) {
            const int level = static_cast<int>(i) + 1;
            bar.first = bar.first == 0 ? level : bar.first;
            bar.last = level;
        }
    }
    // Levels start at 1, so a first level of 0 means no row has this section.
    if (bar.first == 0) {
        return std::nullopt;
    }
    const double span = bar.last - bar.first;
    for (int level = bar.first; level <= bar.last; ++level) {
        const Row& row = m_rows[static_cast<size_t>(level - 1)];
        if (row.levelSection != section) {
            continue;
        }
        if (row.func || level == bar.first || level == bar.last) {
            // For a section of levels 11 to 20 with a feature at 14, the marks are 11, 14 and 20
            // at places 0, 3/9 and 1. A section of one level has no span and gets place 0, which
            // avoids dividing by zero.
            const double place = span > 0 ? (level - bar.first) / span : 0.0;
            bar.marks.push_back({level, row.func ? row.funcIcon : std::nullopt, place});
        }
    }
    return bar;
}

}  // namespace cm

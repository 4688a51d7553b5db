#pragma once
// The player levels 1 to 100, a gap-free list keyed by level. Track limits and parking counts
// are written only at the levels where they change; the levels between carry the value down.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "player/Metadata/MetaFile.h"

namespace cm {

class StageAttrMeta {
public:
    static constexpr const char* kName = "StageAttrMeta";
    static constexpr MetaShape kShape = MetaShape::List;

    struct Row {
        int levelSection = 0;
        std::optional<int> exp;
        std::optional<int> limitCount;
        std::optional<int> parkingCount;
        std::optional<std::string> func;
        std::optional<std::string> funcIcon;
    };

    // The level-up bar of a section: its first and last level and the levels marked on it.
    struct SectionBar {
        struct Mark {
            int level = 0;
            std::optional<std::string> funcIcon;  // absent: a label alone (first or last level)
            double place = 0;                     // (level - first) / (last - first) of the bar
        };
        int first = 0;
        int last = 0;
        std::vector<Mark> marks;
    };

    static const StageAttrMeta& get();
    static StageAttrMeta fromJson(const nlohmann::json& list);

    const Row* find(int level) const;
    const std::vector<Row>& rows() const { return m_rows; }

    // The count of the level, or of the nearest level below that carries one; levels above the
    // table carry the last row's. Nothing below level 1.
    std::optional<int> limitCount(int level) const;
    std::optional<int> parkingCount(int level) const;

    // The last level whose `func` names the feature, 1 when none does.
    int openLevel(const std::string& func) const;

    // The level's section; levels above the table take the last row's.
    std::optional<int> section(int level) const;
    std::optional<SectionBar> sectionBar(int section) const;

private:
    std::optional<int> carried(int level, std::optional<int> Row::*column) const;

    std::vector<Row> m_rows;
};

}  // namespace cm

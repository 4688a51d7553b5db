#pragma once
// Trail styles by id. A row's first five values go in this order to the trail node; readers
// that shorten the fade work on a copy.

#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "player/Metadata/MetaFile.h"

namespace cm {

class StreakMeta {
public:
    static constexpr const char* kName = "StreakMeta";
    static constexpr MetaShape kShape = MetaShape::Keyed;

    struct Row {
        double fade = 0;      // seconds
        double minSeg = 0;    // minimum segment length
        double stroke = 0;    // stroke width
        std::string color;    // a named colour
        std::string texture;  // image file
        double sixth = 0;     // carried by the table, unused by the trail
    };

    static const StreakMeta& get();
    static StreakMeta fromJson(const nlohmann::json& styles);

    const Row* find(int streakID) const;

private:
    std::map<int, Row> m_rows;
};

}  // namespace cm

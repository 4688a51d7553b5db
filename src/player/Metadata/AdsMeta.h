#pragma once
// A small ad-point table kept beside the ad points of the platform services; nothing reads it.
// Names listed without a value have no entry.

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "player/Metadata/MetaFile.h"

namespace cm {

class AdsMeta {
public:
    static constexpr const char* kName = "AdsMeta";
    static constexpr MetaShape kShape = MetaShape::Keyed;

    struct Row {
        std::optional<double> duration;
        std::string pointID;
    };

    static const AdsMeta& get();
    static AdsMeta fromJson(const nlohmann::json& points);

    const Row* find(const std::string& name) const;

private:
    std::map<std::string, Row> m_rows;
};

}  // namespace cm

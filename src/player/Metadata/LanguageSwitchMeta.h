#pragma once
// The languages the settings page offers, in list order; only rows with switch 1 can be chosen.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "player/Metadata/MetaFile.h"

namespace cm {

class LanguageSwitchMeta {
public:
    static constexpr const char* kName = "LanguageSwitchMeta";
    static constexpr MetaShape kShape = MetaShape::List;

    struct Row {
        std::optional<std::string> text;  // button caption; absent where the table holds no text
        std::string languageKey;
        int switchOn = 0;  // `switch` of the table (a keyword in C++)
    };

    static const LanguageSwitchMeta& get();
    static LanguageSwitchMeta fromJson(const nlohmann::json& list);

    const std::vector<Row>& rows() const { return m_rows; }
    // Whether a row with exactly this key has switch 1.
    bool isSwitchedOn(const std::string& languageKey) const;
    // The rows with switch 1, in list order.
    std::vector<const Row*> switchedOn() const;

private:
    std::vector<Row> m_rows;
};

}  // namespace cm

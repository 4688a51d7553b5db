#pragma once
// Texts shown for error codes. The table holds no entries, so every code shows as itself.

#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "player/Metadata/MetaFile.h"

namespace cm {

class ErrorCodeNames {
public:
    static constexpr const char* kName = "ErrorCodeNames";
    static constexpr MetaShape kShape = MetaShape::Keyed;

    static const ErrorCodeNames& get();
    static ErrorCodeNames fromJson(const nlohmann::json& names);

    const std::string* find(const std::string& code) const { return meta::findIn(m_names, code); }
    // The table's text for the code, or the code itself.
    std::string textFor(const std::string& code) const;

private:
    std::map<std::string, std::string> m_names;
};

}  // namespace cm

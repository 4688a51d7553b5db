#pragma once
// The texts of every language by text key. A row holds one text per language key it carries.

#include <array>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "player/Metadata/MetaFile.h"

namespace cm {

class LanguageMeta {
public:
    static constexpr const char* kName = "LanguageMeta";
    static constexpr MetaShape kShape = MetaShape::Keyed;

    static constexpr std::array<const char*, 11> kLanguageKeys{"zh", "en", "ja", "ko", "ru", "fr",
                                                               "es", "it", "pt", "de", "ar"};

    // Language key to text.
    using Row = std::map<std::string, std::string>;

    static const LanguageMeta& get();
    static LanguageMeta fromJson(const nlohmann::json& texts);

    const Row* find(const std::string& textKey) const { return meta::findIn(m_rows, textKey); }
    const std::map<std::string, Row>& rows() const { return m_rows; }

private:
    std::map<std::string, Row> m_rows;
};

}  // namespace cm

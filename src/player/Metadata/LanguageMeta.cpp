/*
 * Loads texts into a two-level map, text key to language key to text. Non-string texts are left
 * out, yet an object with none still gets an empty row.
 */
#include "player/Metadata/LanguageMeta.h"

#include <nlohmann/json.hpp>

namespace cm {

const LanguageMeta& LanguageMeta::get() {
    return sharedMeta<LanguageMeta>();
}

LanguageMeta LanguageMeta::fromJson(const nlohmann::json& texts) {
    LanguageMeta t;
    for (const auto& [textKey, r] : texts.items()) {
        if (!r.is_object()) {
            continue;
        }
        Row& row = t.m_rows[textKey];
        for (const auto& [language, text] : r.items()) {
            if (text.is_string()) {
                row[language] = text.get<std::string>();
            }
        }
    }
    return t;
}

}  // namespace cm

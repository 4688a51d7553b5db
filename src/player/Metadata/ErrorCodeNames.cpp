/*
 * Loads code-to-text pairs from a JSON object and skips values that are not strings; textFor hands
 * an unlisted or skipped code back unchanged, so an empty table works too.
 */
#include "player/Metadata/ErrorCodeNames.h"

#include <nlohmann/json.hpp>

namespace cm {

const ErrorCodeNames& ErrorCodeNames::get() {
    return sharedMeta<ErrorCodeNames>();
}

ErrorCodeNames ErrorCodeNames::fromJson(const nlohmann::json& names) {
    ErrorCodeNames t;
    for (const auto& [code, text] : names.items()) {
        if (text.is_string()) {
            t.m_names[code] = text.get<std::string>();
        }
    }
    return t;
}

std::string ErrorCodeNames::textFor(const std::string& code) const {
    const std::string* text = find(code);
    return text ? *text : code;
}

}  // namespace cm

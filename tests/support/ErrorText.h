#pragma once
// Reading what logError wrote: its error text is a traceback, then one line with each argument
// after a tab.

#include <string>
#include <string_view>
#include <vector>

namespace cm::test {

// The arguments' line of an error text that has one, without its first tab.
inline std::string errorArguments(const std::string& errorText) {
    auto at = errorText.rfind("\n\t");
    return at == std::string::npos ? "" : errorText.substr(at + 2);
}

// Whether any captured log line holds the text.
inline bool anyLineContains(const std::vector<std::string>& lines, std::string_view text) {
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace cm::test

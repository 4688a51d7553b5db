#pragma once
// Reading what logError wrote: its error text is a traceback, then one line with each argument
// after a tab.

#include <string>

namespace cm::test {

// The arguments' line of an error text that has one, without its first tab.
inline std::string errorArguments(const std::string& errorText) {
    auto at = errorText.rfind("\n\t");
    return at == std::string::npos ? "" : errorText.substr(at + 2);
}

}  // namespace cm::test

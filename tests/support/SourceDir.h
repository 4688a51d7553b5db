#pragma once
// The repository folder as the build names it (CM_SOURCE_DIR), so tests find their
// data whatever folder ctest runs them from.

#include <string>
#include <string_view>

namespace cm::test {

// `relative` under the repository folder, e.g. "tests/engine/golden/".
inline std::string sourcePath(std::string_view relative) {
    return std::string(CM_SOURCE_DIR) + "/" + std::string(relative);
}

}  // namespace cm::test

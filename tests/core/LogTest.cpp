#include "core/Log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace cm {
namespace {

TEST(Log, ErrorIsThreeLinesThroughTheUnfilteredWriter) {
    std::vector<std::string> errors;
    std::vector<std::string> lines;
    setErrorWriter([&](std::string_view line) { errors.emplace_back(line); });
    setPrintWriter([&](std::string_view line) { lines.emplace_back(line); });
    logError("boom");
    print("plain");
    setErrorWriter(nullptr);
    setPrintWriter(nullptr);
    const std::string rule(40, '-');
    EXPECT_EQ(errors, (std::vector<std::string>{rule, "boom", rule}));
    EXPECT_EQ(lines, (std::vector<std::string>{"plain"}));
}

}  // namespace
}  // namespace cm

#pragma once
// Installs a table reader over the repository's asset folder.

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "player/Metadata/MetaFile.h"
#include "support/SourceDir.h"

namespace cm::test {

inline std::optional<std::string> readAsset(const std::string& path) {
    std::ifstream in(sourcePath("assets/") + path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void useRepositoryTables() {
    MetaFile::setReader(readAsset);
}

}  // namespace cm::test

#include <gtest/gtest.h>

namespace cm::test {

// Tests that read the shared tables from the repository's files.
class RepositoryTables : public ::testing::Test {
protected:
    void SetUp() override { useRepositoryTables(); }
};

}  // namespace cm::test

#include <vector>

namespace cm::test {

// A weighted pick that answers a fixed position and remembers the weights it was given.
struct FixedPick {
    std::optional<int> answer;
    std::vector<double> seen;

    WeightPick pick() {
        return [this](const std::vector<double>& weights) {
            seen = weights;
            return answer;
        };
    }
};

}  // namespace cm::test

/*
 * Errors are captured from construction to destruction rather than in SetUp and TearDown, so a
 * derived test can override those freely.
 */
#pragma once
// A scene graph over a table of its own, with error lines captured.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "host/Node.h"
#include "host/ObjectTable.h"
#include "host/SceneGraph.h"

namespace cm::host::testing {

struct HostFixture : ::testing::Test {
    // Declared before the graph, which is built on it and is destroyed first.
    ObjectTable table;
    SceneGraph graph{table, CM_BUILD_ASSET_DIR};
    std::vector<std::string> errors;

    HostFixture() {
        setErrorWriter([this](std::string_view line) { errors.emplace_back(line); });
    }
    ~HostFixture() override { setErrorWriter(nullptr); }

    bool loggedErrorContaining(std::string_view text) const {
        for (const auto& line : errors) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace cm::host::testing

// The source folders keep their build order: a folder includes only folders listed before it in
// src/CMakeLists.txt, and nothing above the engine layer (its peers host and physics aside) reaches the
// host directly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text and no error, so callers have to notice a wrong
// path themselves.
std::string readText(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The folders of the cm_module lines, in their order.
std::vector<std::string> buildOrder(const fs::path& srcDir) {
    const std::string text = readText(srcDir / "CMakeLists.txt");
    // With multiline, ^ matches at the start of every line. A line commented out with # does not
    // match, so its folder is not part of the order.
    const std::regex line(R"(^\s*cm_module\((\w+))", std::regex::multiline);
    std::vector<std::string> order;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
        order.push_back((*it)[1]);
    }
    return order;
}

// "file: includes folder/..." for every include that breaks the order.
std::vector<std::string> layerViolations(const fs::path& srcDir) {
    const std::vector<std::string> order = buildOrder(srcDir);
    // A folder's rank is its place in the build order. A name that is not listed gets
    // order.size(), which the loop below uses to tell other include paths from source folders.
    auto rank = [&](const std::string& folder) {
        return static_cast<int>(std::find(order.begin(), order.end(), folder) - order.begin());
    };
    // Taking the later of the two lets engine and physics stand in either order. With core, host,
    // engine, physics, player, game the ranks are 0 to 5, so the folders above the engine start at
    // max(2, 3) + 1 = 4.
    const int firstAboveEngine = std::max(rank("engine"), rank("physics")) + 1;
    const std::regex include(R"re(#include\s+"(\w+)/)re");
    std::vector<std::string> violations;
    for (const std::string& folder : order) {
        // A listed module may have no folder, as host in the small tree below; iterating over it
        // would throw.
        if (!fs::is_directory(srcDir / folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(srcDir / folder)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            const std::string text = readText(entry.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), include);
                 it != std::sregex_iterator(); ++it) {
                const std::string target = (*it)[1];
                const int targetRank = rank(target);
                if (targetRank == static_cast<int>(order.size())) {
                    continue;  // not a source folder
                }
                const bool upward = targetRank > rank(folder);
                // Host is listed early, so including it is not upward for these folders and needs
                // a rule of its own. For game/E.h the target's rank 1 is not above 5, yet 5 >= 4
                // makes it a violation.
                const bool hostAboveEngine = target == "host" && rank(folder) >= firstAboveEngine;
                if (upward || hostAboveEngine) {
                    violations.push_back(fs::relative(entry.path(), srcDir).string() + ": includes " +
                                         target + "/");
                }
            }
        }
    }
    return violations;
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the tree is read.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(LayeringTest, TheSourceTreeKeepsItsBuildOrder) {
    const char* root = std::getenv("CM_SOURCE_DIR");
    const fs::path srcDir = fs::path(root ? root : ".") / "src";
    // Guards against a wrong source path: the order would then be empty, no folder would be
    // searched and the next check would pass without having tested anything.
    ASSERT_GE(buildOrder(srcDir).size(), 10u);
    EXPECT_EQ(layerViolations(srcDir), std::vector<std::string>{});
}

TEST(LayeringTest, AnUpwardIncludeAndTheHostAboveTheEngineAreCaught) {
    test::TempDir dir;
    const fs::path src = fs::path(dir.path()) / "src";
    writeFile(src / "CMakeLists.txt",
              "cm_module(core)\ncm_module(host)\ncm_module(engine)\ncm_module(physics)\ncm_module(player)\n"
              "cm_module(game)\n");
    writeFile(src / "core/A.h", "#include <vector>\n");
    // Engine and physics may include host, so this file and the next must not be reported.
    writeFile(src / "engine/B.cpp", "#include \"host/Node.h\"\n#include \"core/A.h\"\n");
    writeFile(src / "physics/C.cpp", "#include \"host/Node.h\"\n");
    writeFile(src / "player/D.cpp", "#include \"game/GameScene.h\"\n#include \"engine/Node.h\"\n");
    // The include of gtest has the form of a folder path, but gtest is not in the build order, so
    // it must be passed over.
    writeFile(src / "game/E.h", "#include \"host/Node.h\"\n#include \"gtest/gtest.h\"\n");
    std::vector<std::string> found = layerViolations(src);
    // Violations come out in build order, player before game; sorting puts them in the
    // alphabetical order of the expected list.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"game/E.h: includes host/", "player/D.cpp: includes game/"}));
}

}  // namespace
}  // namespace cm

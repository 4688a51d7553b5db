#pragma once
// Skeleton files for the engine's skeleton tests, written into a temporary asset folder that the
// file system searches first; a running scene with an update list that the test steps.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/UpdateList.h"
#include "engine/NodeFixture.h"
#include "engine/SkeletonNode.h"
#include "host/FileSystem.h"
#include "support/ImageCompare.h"
#include "support/TempDir.h"

namespace cm::test {

// One bone under the root and one slot that shows "a" (a 16 x 16 red square) or "b" (green).
// "animation" (1 s) keys "b" into the slot and fires "hit" at 0.2 and 0.4; "Start" (0.5 s) and "Loop"
// (1 s) turn the bone. An "alt" skin's "a" is green too.
inline std::string skeletonText(const std::string& animations = {}) {
    return R"({
  "size": {"width": 40, "height": 60},
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 20, "length": 20}],
  "slots": [{"name": "body", "bone": "body", "attachment": "a"}],
  "skins": {"default": {"body": {"a": {}, "b": {}}}, "alt": {"body": {"a": {"region": "b"}}}},
  "events": {"hit": {"int": 7}},
  "animations": )" +
           (animations.empty() ? std::string(R"({
    "animation": {
      "slots": {"body": {"attachment": [{"time": 0, "name": "b"}, {"time": 1, "name": "b"}]}},
      "events": [{"time": 0.2, "name": "hit"}, {"time": 0.4, "name": "hit"}]
    },
    "Start": {"bones": {"body": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}]}}},
    "Loop": {"bones": {"body": {"rotate": [{"time": 0, "value": 90}, {"time": 1, "value": 450}]}}}
  })")
                               : animations) +
           "\n}\n";
}

inline constexpr const char* kAtlasText = "page skeleton.png\nregion a 0 0 16 16\nregion b 16 0 16 16\n";

struct SkeletonFixture : NodeFixture {
    TempDir assets;
    UpdateList sceneList;
    std::vector<std::string> printed;
    Ref<Node> scene;

    SkeletonFixture() {
        host::FileSystem::instance().addSearchPath(assets.path(), true);
        Node::setSceneUpdateListSource([this] { return &sceneList; });
        setPrintWriter([this](std::string_view line) { printed.emplace_back(line); });
        writeEffect("fx");
        scene = runScene();
    }
    ~SkeletonFixture() override {
        SkeletonNode::clearAllCharacterData();
        SkeletonNode::clearAllEffectData();
        setPrintWriter(nullptr);
    }

    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(assets.file(path)).parent_path());
        std::ofstream(assets.file(path)) << text;
    }
    // A 32 x 16 page: red on the left, green on the right.
    void writePage(const std::string& folder) {
        cm::testing::Image page{32, 16, std::vector<uint8_t>(32 * 16 * 4)};
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                uint8_t* p = &page.rgba[(static_cast<size_t>(y) * 32 + x) * 4];
                p[0] = x < 16 ? 255 : 0, p[1] = x < 16 ? 0 : 255, p[2] = 0, p[3] = 255;
            }
        }
        cm::testing::savePng(page, assets.file(folder + "/skeleton.png"));
    }
    void writeEffect(const std::string& name, const std::string& animations = {}) {
        write("Effect/" + name + "/skeleton.skel", skeletonText(animations));
        write("Effect/" + name + "/skeleton.atlas", kAtlasText);
        writePage("Effect/" + name);
    }
    void frame(float delta) { sceneList.update(delta); }
    bool printedLine(std::string_view line) const {
        for (const auto& p : printed) {
            if (p == line) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace cm::test

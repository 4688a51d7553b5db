// A tiny skeleton drawn headless through the gl backend (SDL's offscreen driver, Mesa's software GL),
// upright and mirrored, against its reference picture.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/SkeletonFixture.h"
#include "host/GlBackend.h"
#include "support/SourceDir.h"

namespace cm {
namespace {

// The arm is bound to a bone 40 units along the body, and its colour's last byte, 80, makes it
// about half clear. "turn" takes that bone from 0 to -90 degrees in one second, so at 0.5 s its
// -45 cancels the attachment's own 45.
constexpr const char* kShotSkeleton = R"({
  "size": {"width": 80, "height": 40},
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 20},
            {"name": "arm", "parent": "body", "x": 40}],
  "slots": [{"name": "body", "bone": "body", "attachment": "whole"},
            {"name": "arm", "bone": "arm", "attachment": "a", "color": "ffffff80"}],
  "skins": {"default": {"body": {"whole": {}}, "arm": {"a": {"rotation": 45}}}},
  "animations": {"turn": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": -90}]}}}}
})";

std::string goldenPath() {
    return test::sourcePath("tests/engine/golden/skeleton.png");
}

// Takes y counted from the bottom, as node positions are, while the image stores its top row
// first: y 0 reads row height - 1. The alpha byte is left out.
std::vector<int> colourAt(const cm::testing::Image& image, int x, int y) {
    const uint8_t* p = image.at(x, image.height - 1 - y);
    return {p[0], p[1], p[2]};
}

struct SkeletonScreenshot : test::SkeletonFixture {};

TEST_F(SkeletonScreenshot, ASkeletonDrawsUprightAndMirroredAsItsReference) {
    // The final 0 keeps a driver already chosen in the environment. This has to come before the
    // backend is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    write("Effect/shot/skeleton.skel", kShotSkeleton);
    write("Effect/shot/skeleton.atlas",
          "page skeleton.png\nregion a 0 0 16 16\nregion b 16 0 16 16\nregion whole 0 0 32 16\n");
    writePage("Effect/shot");
    auto backend = std::make_unique<host::GlBackend>(graph());
    backend->setClearColor({40, 60, 80, 255});

    Ref<SkeletonNode> upright = SkeletonNode::createEffect("shot");
    upright->setPosition(270, 600);
    upright->setScale(4);
    scene->addChild(*upright);
    Ref<SkeletonNode> mirrored = SkeletonNode::createEffect("shot");
    mirrored->setPosition(270, 300);
    mirrored->setScale(4);
    mirrored->setFlippedX(true);
    mirrored->playAnimation("turn", false);
    mirrored->updateAnimation(0.5f);
    mirrored->updateTransform();
    scene->addChild(*mirrored);

    backend->render();
    // The process id keeps test processes running at the same time from overwriting each other's
    // picture.
    const std::string shot =
        (std::filesystem::temp_directory_path() / ("cm_skeleton_shot_" + std::to_string(getpid()) + ".png"))
            .string();
    ASSERT_TRUE(backend->saveScreenshot(shot));
    const auto image = cm::testing::loadPng(shot);
    // Removed before the checks, so a failed assertion leaves no file behind.
    std::filesystem::remove(shot);
    ASSERT_TRUE(image);

    // The body: red on the left, green on the right, 80 units above the node; mirrored below.
    EXPECT_EQ(colourAt(*image, 240, 680), (std::vector<int>{255, 0, 0}));
    // The node is at y 600 with scale 4, so the body, 20 units up, is centred at 680. Its 32 units
    // of width cover x 206 to 334, which puts 240 in the left half and 300 in the right.
    EXPECT_EQ(colourAt(*image, 300, 680), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(colourAt(*image, 240, 380), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(colourAt(*image, 300, 380), (std::vector<int>{255, 0, 0}));
    // The half-clear arm at the body's end, on the other side when mirrored.
    EXPECT_NEAR(colourAt(*image, 430, 680)[0], (255 + 40) / 2, 3);
    // The arm is 40 * 4 = 160 from the node, at 430 upright and 110 mirrored. Half of red 255 over
    // the background's 40 gives about 147.
    EXPECT_NEAR(colourAt(*image, 110, 380)[0], (255 + 40) / 2, 3);
    EXPECT_EQ(colourAt(*image, 270, 500), (std::vector<int>{40, 60, 80}));

    EXPECT_TRUE(cm::testing::matchesGolden(*image, goldenPath(), 24, 0.003));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace cm

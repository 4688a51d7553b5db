// Labels drawn headless through the gl backend (SDL's offscreen driver, Mesa's software GL) and
// compared with a reference picture: TrueType Chinese and Latin text, a frame font the fixture
// writes at run time, and a rich text of two colours on two lines.

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/LabelFixture.h"
#include "engine/RichText.h"
#include "host/GlBackend.h"
#include "host/Sprite.h"
#include "host/Texture.h"
#include "support/ImageCompare.h"
#include "support/SourceDir.h"

namespace cm {
namespace {

using cm::testing::Image;

std::string goldenDir() {
    return test::sourcePath("tests/engine/golden/");
}

struct LabelScreenshotTest : test::LabelFixture {
    std::unique_ptr<host::GlBackend> backend;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        backend = std::make_unique<host::GlBackend>(graph());
        backend->setClearColor({0, 0, 0, 255});
        host::Sprite& background = graph().create<host::Sprite>();
        background.setTexture(host::Texture::solid(1, 1, 0x283C50FF));
        background.setAnchorPoint({0, 0});
        background.setScale(540, 960);
        scene->native()->addChild(background, -10);
    }
    void TearDown() override {
        backend.reset();
        std::filesystem::remove(shot());
    }
    static std::string shot() {
        return (std::filesystem::temp_directory_path() /
                ("cm_label_shot_" + std::to_string(getpid()) + ".png"))
            .string();
    }
    Image frame() {
        backend->render();
        EXPECT_TRUE(backend->saveScreenshot(shot()));
        auto loaded = cm::testing::loadPng(shot());
        EXPECT_TRUE(loaded) << SDL_GetError();
        return loaded ? *loaded : Image{};
    }
};

// Pixels of a design rectangle (y up) that pass the test.
template <class F>
int countPixels(const Image& image, const Rect& box, F&& test) {
    int n = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y) {
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
            const uint8_t* p = image.at(x, image.height - 1 - y);
            n += test(p[0], p[1], p[2]) ? 1 : 0;
        }
    }
    return n;
}

TEST_F(LabelScreenshotTest, LabelsOfEveryKindMatchTheirReference) {
    Ref<Label> title = Label::createNormalTTF("金币 Gold 123", 40);
    title->enableOutline(0, 0, 0, 255, 2);
    title->setPosition(270, 800);
    scene->addChild(*title);

    Ref<LabelFrame> digits = LabelFrame::create(frameFont, "2019y");
    digits->setScale(4);
    digits->setPosition(270, 600);
    scene->addChild(*digits);

    Ref<RichText> rich = RichText::create("<#A7>红色 Red\n<#A1>绿色 Green");
    rich->setScale(1.5);
    rich->setPosition(270, 350);
    scene->addChild(*rich);

    const Image image = frame();
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    auto light = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    auto red = [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; };
    auto green = [](int r, int g, int b) { return g > 200 && r < 60 && b < 60; };
    EXPECT_GT(countPixels(image, title->getBoundingBox(), light), 200);

    // The first dot row of "2" ("01110"): its middle dot is white, its first blank. The label's box is
    // 60 x 16 about its centre, scaled by 4; a dot is two units, the glyph starts 1 unit in.
    const uint8_t* dot = image.at(270 - 120 + 6 * 4, 960 - 1 - (600 - 32 + 14 * 4));
    EXPECT_GT(dot[0], 200);
    const uint8_t* gap = image.at(270 - 120 + 2 * 4, 960 - 1 - (600 - 32 + 14 * 4));
    EXPECT_LT(gap[0], 80);

    // Red on the upper line, green on the lower.
    const Rect box = rich->getBoundingBox();
    const Rect upper(box.x, box.y + box.height / 2, box.width, box.height / 2);
    const Rect lower(box.x, box.y, box.width, box.height / 2);
    EXPECT_GT(countPixels(image, upper, red), 100);
    EXPECT_EQ(countPixels(image, upper, green), 0);
    EXPECT_GT(countPixels(image, lower, green), 100);

    EXPECT_TRUE(cm::testing::matchesGolden(image, goldenDir() + "labels.png", 24, 0.003));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace cm

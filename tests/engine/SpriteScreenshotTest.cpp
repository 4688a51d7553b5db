// Sprites, atlases, nine-slice pictures and cascading drawn headless through the gl backend and
// compared with reference pictures: one scene built in code, one from a layout file.

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/FrameSprite.h"
#include "engine/LayoutLoader.h"
#include "engine/Scale9Sprite.h"
#include "engine/SpriteFixture.h"
#include "host/GlBackend.h"
#include "host/Sprite.h"
#include "host/Texture.h"
#include "support/ImageCompare.h"

namespace cm::test {
namespace {

using cm::testing::Image;

// Adds a gl backend and a running scene with the "Test" atlas to the sprite fixture, so that each
// test only places its nodes and compares one picture.
struct SpriteScreenshotTest : SpriteFixture {
    std::unique_ptr<host::GlBackend> backend;
    Ref<Node> scene;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        backend = std::make_unique<host::GlBackend>(graph());
        backend->setClearColor({40, 60, 80, 255});
        scene = runScene();
        frames().addPlist("Test");
    }
    void TearDown() override {
        // The backend was built on graph(), so it is released here, before the fixture's
        // destructor takes down the caches. Removing a screenshot that was never written is not an
        // error.
        backend.reset();
        std::filesystem::remove(shotPath());
    }

    static std::string shotPath() {
        return (std::filesystem::temp_directory_path() /
                ("cm_sprite_shot_" + std::to_string(getpid()) + ".png"))
            .string();
    }
    static std::string golden(const std::string& name) { return fixtureDir() + "../golden/" + name; }

    // Renders one frame, saves it and reads it back. If loading fails, an empty image is returned,
    // so the comparison fails without a null being dereferenced.
    Image shot() {
        graph().beginFrame();
        backend->render();
        EXPECT_TRUE(backend->saveScreenshot(shotPath()));
        auto image = cm::testing::loadPng(shotPath());
        EXPECT_TRUE(image) << SDL_GetError();
        return image ? *image : Image{};
    }
    // Without a parent the sprite goes into the scene itself; the faded group passes its own node
    // so that its children inherit from it.
    Ref<Sprite> sprite(const char* name, double x, double y, double scale, Node* parent = nullptr) {
        Ref<Sprite> s = Sprite::create(name);
        s->setPosition(x, y);
        s->setScale(scale);
        (parent ? *parent : *scene).addChild(*s);
        return s;
    }
};

TEST_F(SpriteScreenshotTest, ASceneBuiltInCodeMatchesItsReference) {
    sprite("red.png", 90, 860, 5);
    sprite("arrow.png", 270, 860, 5);
    // The atlas stores the arrow turned, so this pair checks a rotated frame both plain and
    // mirrored.
    sprite("arrow.png", 450, 860, 5)->setFlippedX(true);
    // Half a bar: its red and green bands.
    sprite("bar.png", 270, 740, 8)->setPercent(50);

    // The rectangle is the yellow middle of the 24 x 24 box. The 8 pixel border keeps its
    // thickness while the middle stretches to 284 x 144.
    const Ref<Scale9Sprite> panel = Scale9Sprite::create("box.png", Rect(8, 8, 8, 8));
    panel->setContentSize(300, 160);
    panel->setPosition(270, 560);
    scene->addChild(*panel);

    const Ref<Node> faded = Node::create();
    faded->setOpacity(128);
    faded->setColor(255, 128, 0);
    faded->setCascadeOpacityEnabled(true);
    // Colour cascading is switched on at the host node, apart from opacity; without it the
    // children would fade but not take the tint.
    faded->nativeAs<host::Node>()->setCascadeColorEnabled(true);
    scene->addChild(*faded);
    // The later setScaleY replaces only the vertical part, so the 32 x 8 bar is drawn 320 x 48.
    sprite("bar.png", 270, 360, 10, faded.get())->setScaleY(6);
    sprite("green.png", 150, 360, 6, faded.get())->setRotation(30);

    // A frame animation on its second frame, and a missing picture's placeholder.
    const Ref<FrameSprite> fx = FrameSprite::create("fx", {1, 3, 0.05, -1});
    fx->setPosition(120, 160);
    fx->setScale(8);
    scene->addChild(*fx);
    // At 0.05 s a frame, 0.06 s is past the first frame and short of the third, which starts at
    // 0.10.
    fx->update(0.06f);
    sprite("missing.png", 420, 160, 4)->setBlendID("Additive");

    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("sprites.png"), 8, 0.002));
}

TEST_F(SpriteScreenshotTest, ASceneFromALayoutFileMatchesItsReference) {
    const Ref<Node> root = createFromCSFile("Layout/Shot");
    scene->addChild(*root);
    playCSAnimation(*root, "slide", false);
    stepTimelines(0.25f);  // frame 15 of 30 at 60 fps
    // The message is only evaluated when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("layout.png"), 8, 0.002));
}

}  // namespace
}  // namespace cm::test

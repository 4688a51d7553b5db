// Layers, clipping, draw nodes, trails, particles and render textures as the gl backend draws them
// (headless, Mesa's software GL), read back from the frame.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "DrawCheck.h"
#include "NodeFixture.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/GLProgramState.h"
#include "engine/LayerColor.h"
#include "engine/LayerGradient.h"
#include "engine/MotionStreak.h"
#include "engine/Particle.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "host/GlBackend.h"
#include "host/Particles.h"
#include "host/ShaderProgram.h"
#include "host/Sprite.h"
#include "support/ImageCompare.h"
#include "support/SourceDir.h"

namespace cm {
namespace {

// Host sprites are wrapped as this (a render texture's sprite).
struct PictureNode : Node {
    static constexpr std::string_view kModuleName = "Sprite";
    // A picture of one straight colour, w x h.
    static host::Handle createNode(uint32_t rgba, int w, int h) {
        // The scene graph creates and keeps the sprite; the caller gets its handle.
        host::Sprite& s = Director::getInstance().sceneGraph().create<host::Sprite>();
        s.setTexture(host::Texture::solid(w, h, rgba));
        return s.handle();
    }
    // Takes the same arguments as createNode() so that createAs(rgba, w, h) has a matching init;
    // the picture is already complete by then.
    void init(uint32_t, int, int) {}
};

std::string sourceDir() {
    return test::sourcePath("");
}

// Draws a running scene over a grey background and reads colours back from a saved picture. Tests
// build nodes under scene, call frame() once and compare points with at().
struct LayersDrawTest : test::NodeFixture {
    std::unique_ptr<host::GlBackend> backend;
    Ref<Node> scene;

    LayersDrawTest() {
        // Has to be set before the backend is made. The final 0 keeps a driver already chosen in
        // the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        loadLayerColorModule();
        // Entered before any picture is made, so that host sprites find their wrapper class.
        addCppNodeClass(classOf<PictureNode>());
        backend = std::make_unique<host::GlBackend>(graph());
        backend->setClearColor({128, 128, 128, 255});
        scene = runScene();
    }
    ~LayersDrawTest() override {
        backend.reset();
        std::filesystem::remove(shot());
    }
    static std::string shot() { return test::shotPath("cm_layers_shot_"); }
    // x and y are the centre: a 50 x 50 picture at (25, 25) covers 0 to 50 both ways. The caller
    // adds it to the scene or visits it.
    Ref<Node> picture(uint32_t rgba, int w, int h, double x, double y) {
        Ref<Node> p = Node::createAs<PictureNode>(rgba, w, h);
        p->setPosition(x, y);
        return p;
    }
    testing::Image frame() { return test::drawnFrame(*backend, shot()); }
    // y counts upward from the bottom as in the scene, unlike the rows of a loaded Image, which
    // count from the top.
    static test::Rgb at(const testing::Image& image, int x, int y) { return test::colourAt(image, x, y); }
};

using test::expectNear;
using test::Rgb;
// kGrey equals the backend's clear colour, so reading it means that nothing was drawn at that
// point.
const Rgb kGrey{128, 128, 128}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

TEST_F(LayersDrawTest, ClippingShowsChildrenInsideOutsideAndWithinEachOther) {
    // Each clip: a red 100 x 100 layer, a stencil square of 40 in its middle.
    auto clipped = [&](double x, bool inverted) {
        Ref<DrawNode> stencil = DrawNode::create();
        // In the scene the square covers x + 30 to x + 70 and 430 to 470. For x = 20 that is 50 to
        // 90, so (70, 450) lies inside and (30, 410) outside; for x = 170 it is 200 to 240.
        stencil->drawSolidRect(Rect(30, 30, 40, 40));
        Ref<ClippingNode> clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        clip->setPosition(x, 400);
        clip->addChild(*LayerColor::create(Color(255, 0, 0, 255), 100, 100));
        scene->addChild(*clip);
        return clip;
    };
    clipped(20, false);
    clipped(170, true);
    // Alpha threshold 0.5: only the opaque left half of the picture counts.
    Ref<Node> halves = picture(0xFFFFFF40, 40, 40, 370, 450);
    auto* halvesSprite = halves->nativeAs<host::Sprite>();
    std::vector<uint8_t> px(40 * 40 * 4, 255);
    for (int y = 0; y < 40; ++y) {
        for (int x = 20; x < 40; ++x) {
            // An alpha of 64 is about 0.25, below the threshold of 0.5, so the right half does not
            // count as stencil.
            px[(y * 40 + x) * 4 + 3] = 64;
        }
    }
    halvesSprite->setTexture(std::make_shared<host::Texture>(40, 40, px));
    Ref<ClippingNode> byAlpha = ClippingNode::create(halves);
    byAlpha->setAlphaThreshold(0.5);
    // The layer is as large as the screen, so nothing but the stencil limits the blue. The picture
    // covers 350 to 390, with its faint half from 370 on.
    byAlpha->addChild(*LayerColor::create(Color(0, 0, 255, 255), 540, 960));
    scene->addChild(*byAlpha);
    // Nested: the outer stencil covers (40..100, 120..180), the inner one (60..120, 140..200); the
    // green layer shows only where both cover.
    Ref<DrawNode> outerStencil = DrawNode::create();
    outerStencil->drawSolidRect(Rect(20, 20, 60, 60));
    Ref<ClippingNode> outer = ClippingNode::create(outerStencil);
    outer->setPosition(20, 100);
    scene->addChild(*outer);
    Ref<DrawNode> innerStencil = DrawNode::create();
    innerStencil->drawSolidPoly({{0, 0}, {60, 0}, {60, 60}, {0, 60}}, Color(255, 255, 255, 255));
    Ref<ClippingNode> inner = ClippingNode::create(innerStencil);
    inner->setPosition(40, 40);
    outer->addChild(*inner);
    inner->addChild(*LayerColor::create(Color(0, 255, 0, 255), 200, 200));

    const testing::Image image = frame();
    expectNear(at(image, 70, 450), kRed, "inside the stencil");
    expectNear(at(image, 30, 410), kGrey, "outside the stencil");
    expectNear(at(image, 220, 450), kGrey, "inverted: inside");
    expectNear(at(image, 180, 410), kRed, "inverted: outside");
    expectNear(at(image, 360, 450), kBlue, "opaque half of the picture");
    expectNear(at(image, 380, 450), kGrey, "faint half of the picture");
    // Both stencils cover 60 to 100 across and 140 to 180 up. The point (90, 170) lies in that
    // overlap, and each of the next two points lies in just one of the squares.
    expectNear(at(image, 90, 170), kGreen, "inside both stencils");
    expectNear(at(image, 110, 170), kGrey, "inside the inner one only");
    expectNear(at(image, 50, 130), kGrey, "inside the outer one only");
}

TEST_F(LayersDrawTest, LayersAndDrawNodeFill) {
    Ref<LayerColor> layer = LayerColor::create(Color(0, 0, 255, 255), 100, 100);
    layer->setPosition(0, 0);
    // 128 of 255 is about half: the grey behind keeps about 64 in each channel and blue adds 128,
    // which gives (64, 64, 191).
    layer->setOpacity(128);
    scene->addChild(*layer);
    // From red at the top to green at the bottom.
    Ref<LayerGradient> gradient = LayerGradient::create(Color(255, 0, 0, 255), Color(0, 255, 0, 255));
    gradient->setContentSize(100, 100);
    gradient->setPosition(200, 0);
    scene->addChild(*gradient);
    Ref<DrawNode> shapes = DrawNode::create();
    shapes->drawSolidPoly({{300, 300}, {400, 300}, {350, 400}}, Color(255, 255, 0, 255));
    shapes->drawPoint(450, 350, 10, Color(0, 255, 255, 255));
    scene->addChild(*shapes);

    const testing::Image image = frame();
    expectNear(at(image, 50, 50), {64, 64, 191}, "half-opaque blue layer");
    // Two units below the top of a 100 unit gradient, about 2 percent of the way to green: 255 x
    // 0.98 is 250, and 5 is left for green.
    expectNear(at(image, 250, 98), {250, 5, 0}, "gradient top", 6);
    expectNear(at(image, 250, 2), {5, 250, 0}, "gradient bottom", 6);
    expectNear(at(image, 350, 330), {255, 255, 0}, "polygon");
    expectNear(at(image, 310, 390), kGrey, "beside the polygon");
    expectNear(at(image, 451, 351), {0, 255, 255}, "point");
}

TEST_F(LayersDrawTest, RenderTextureHoldsWhatWasVisitedAndSavesIt) {
    Ref<RenderTexture> rt = RenderTexture::create(100, 100);
    rt->setPosition(300, 300);
    scene->addChild(*rt);
    Ref<Node> green = picture(0x00FF00FF, 50, 50, 25, 25);
    // The picture is never added to the scene; visiting it between beginRender() and endRender()
    // is what puts it into the target.
    rt->beginRender();
    green->visit();
    rt->endRender();

    const testing::Image image = frame();
    // The target's lower left corner is at (300, 300), and the picture fills its first 50 units.
    // The point (360, 360) is inside the target but beyond the picture, so the background shows
    // through.
    expectNear(at(image, 310, 310), kGreen, "the visited picture, lower left of the target");
    expectNear(at(image, 360, 360), kGrey, "the picture's clear part");

    const std::string file =
        (std::filesystem::temp_directory_path() / ("cm_rt_" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(rt->saveToFile(file));
    auto saved = testing::loadPng(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, 100);
    // Rows of the saved file count from the top, so row 89 of 100 is ten units above the bottom,
    // inside the green part.
    const uint8_t* lowerLeft = saved->at(10, 89);
    EXPECT_EQ(lowerLeft[1], 255);
    EXPECT_EQ(lowerLeft[3], 255);
    EXPECT_EQ(saved->at(90, 10)[3], 0) << "transparent where nothing was drawn";

    // The shader id goes to the picture's sprite, through a Node as well.
    Ref<Shader> grey = rt->setShaderByID(ShaderID{2});
    ASSERT_TRUE(grey);
    EXPECT_EQ(rt->getSprite()->m_shader, grey);
    Node& asNode = *rt;
    Ref<Shader> black = asNode.setShaderByID(ShaderID{5});
    ASSERT_TRUE(black);
    EXPECT_EQ(rt->getSprite()->m_shader, black);
    // The shader goes to the inner sprite and not to the render texture's own field, whichever
    // type the call is made through.
    EXPECT_EQ(rt->m_shader, nullptr);
}

TEST_F(LayersDrawTest, UpdateRenderDrawsTheSceneWithoutTheRenderTexture) {
    scene->addChild(*LayerColor::create(Color(0, 0, 255, 255)));
    Ref<RenderTexture> rt = RenderTexture::create();
    rt->setPosition(0, 0);
    rt->setScale(0.25);
    scene->addChild(*rt);
    // The picture starts red; were the render texture drawn into itself, red would show.
    Ref<Node> red = picture(0xFF0000FF, 540, 960, 270, 480);
    rt->beginRender();
    red->visit();
    rt->endRender();
    // Fills the target again from the running scene, replacing the red that was drawn into it by
    // hand.
    rt->updateRender();
    // However the target is kept out of its own picture, it has to be visible again afterwards.
    EXPECT_TRUE(rt->isVisible());
    const testing::Image image = frame();
    expectNear(at(image, 10, 10), kBlue, "the scene's picture, not the earlier red");
}

TEST_F(LayersDrawTest, TrailsAndParticlesDraw) {
    Ref<MotionStreak> streak = MotionStreak::create({2, 1, 20, "YELLOW", "none.png"});
    scene->addChild(*streak);
    // The trail grows from movement over time, so each step moves the node and then updates it by
    // hand. It runs from x = 100 to 300, and the check below reads its middle.
    for (int i = 0; i <= 20; ++i) {
        streak->setPosition(100 + i * 10, 700);
        streak->update(1.0f / 60);
    }
    Ref<Particle> snow = Particle::create(sourceDir() + "/fuzz/corpus/particle/snow.plist");
    // A fixed seed makes the particles the same on every run; it is set before the first update.
    snow->nativeAs<host::ParticleSystem>()->setSeed(7);
    snow->setPosition(270, 400);
    scene->addChild(*snow);
    // Sixty steps of 1/60 give the snow one second to fall before the picture is taken.
    for (int i = 0; i < 60; ++i) {
        graph().update(1.0f / 60);
    }
    const testing::Image image = frame();
    // The placeholder texture tints the strip; it is not the background.
    EXPECT_NE(at(image, 200, 700), kGrey) << "the trail";
    int lit = 0;
    for (int y = 200; y < 400; ++y) {
        for (int x = 60; x < 480; ++x) {
            // The background's red is 128, so a value above 200 has to come from a flake.
            lit += at(image, x, y)[0] > 200;
        }
    }
    EXPECT_GT(lit, 200) << "snow below its emitter";
}

// One picture of every fragment program and every visual node kind, against its reference.
TEST_F(LayersDrawTest, TheEffectsSheetMatchesItsReference) {
    // The program library is shared and some effects may follow its clock, so the time is pinned
    // while the sheet is drawn and freed again after the frame.
    host::ProgramLibrary::shared().setFixedTime(1.0f);
    // A picture with a hue across and a fade upward, so every effect shows its own shape.
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &px[(y * 32 + x) * 4];
            // With x and y up to 31 none of these leaves the byte range: 31 x 8 is 248, and the
            // alpha falls from 255 to 131.
            p[0] = static_cast<uint8_t>(x * 8);
            p[1] = static_cast<uint8_t>(255 - x * 8);
            p[2] = static_cast<uint8_t>(y * 8);
            p[3] = static_cast<uint8_t>(255 - y * 4);
        }
    }
    auto texture = std::make_shared<host::Texture>(32, 32, px);
    GLProgramState& registry = GLProgramState::getInstance();
    // The hue shader has to be registered before the list below asks for "car" by name. The
    // uniforms are set on the registry's own shaders, ahead of the pictures that use them.
    registry.addHueShader("car", {127, 0, 127});
    registry.getShader(ShaderID{"Blur"})->setUniformVec2("resolution", 32, 32);
    registry.getShader(ShaderID{"Blur"})->setUniformFloat("blurRadius", 4);
    registry.getShader(ShaderID{"Blur"})->setUniformFloat("sampleNum", 4);
    registry.getShader(ShaderID{"Blur2"})->setUniformVec2("blurSize", 0.03, 0);
    registry.getShader(ShaderID{"RadialBlur"})->setFactor(20);
    const std::vector<ShaderID> ids{1,
                                    2,
                                    3,
                                    4,
                                    5,
                                    "GoldenLight",
                                    "NormalLight",
                                    "car",
                                    "PoisonColor",
                                    "FireColorLight",
                                    "IceColor",
                                    "IceColorLight",
                                    "HighLight",
                                    "RadialBlur",
                                    "Blur",
                                    "Blur2"};
    for (size_t i = 0; i < ids.size(); ++i) {
        // Eight pictures to a row, 64 units apart, with rows 70 units apart. i / 8 is a
        // whole-number division: i = 9 gives column 1 and row 1, at (104, 830). At scale 1.8 a 32
        // unit picture is 57.6 wide, so neighbours do not touch.
        Ref<Node> p = picture(0xFFFFFFFF, 1, 1, 40 + (i % 8) * 64, 900 - (i / 8) * 70.0);
        p->nativeAs<host::Sprite>()->setTexture(texture);
        p->setScale(1.8);
        p->setShaderByID(ids[i]);
        scene->addChild(*p);
    }
    Ref<Node> lit = picture(0xFFFFFFFF, 1, 1, 40, 690);
    lit->nativeAs<host::Sprite>()->setTexture(texture);
    lit->setScale(1.8);
    lit->setShaderByID(ShaderID{"FireColor"});
    // Called after the shader is chosen; this is the one picture of the sheet drawn with its light
    // shown.
    lit->showLightShader();
    scene->addChild(*lit);

    Ref<LayerGradient> gradient =
        LayerGradient::create(Color(255, 200, 0, 255), Color(0, 60, 200, 120), Vec(1, -1));
    gradient->setContentSize(200, 120);
    gradient->setPosition(20, 480);
    scene->addChild(*gradient);
    Ref<DrawNode> star = DrawNode::create();
    star->drawSolidPoly({{0, 0}, {60, 20}, {80, 80}, {20, 60}}, Color(255, 0, 255, 255));
    // The same shape serves as stencil for this clip and for the inverted one below, so the sheet
    // shows both the figure and the hole it leaves.
    Ref<ClippingNode> clip = ClippingNode::create(star);
    clip->setPosition(260, 480);
    clip->addChild(*LayerGradient::create(Color(0, 255, 0, 255), Color(0, 0, 255, 255)));
    scene->addChild(*clip);
    Ref<ClippingNode> hole = ClippingNode::create(star);
    hole->setInverted(true);
    hole->setPosition(400, 480);
    hole->addChild(*LayerColor::create(Color(200, 60, 60, 255), 120, 120));
    scene->addChild(*hole);

    for (int i = 0; i < 3; ++i) {
        Ref<Node> bar = picture(0x40C0FFFF, 100, 30, 0, 0);
        Ref<ProgressTimer> timer = ProgressTimer::create(bar);
        // The three bars are type 0 at 30 percent, type 0 reversed at 55 percent, and type 1 at 80
        // percent.
        timer->setProgressType(i == 2 ? 1 : 0);
        timer->setReverseProgress(i == 1);
        timer->setPercent(30 + i * 25);
        timer->setPosition(80 + i * 180, 380);
        timer->setVisible(true);
        scene->addChild(*timer);
    }
    Ref<MotionStreak> streak = MotionStreak::create({3, 2, 16, "MAGENTA", "none.png"});
    scene->addChild(*streak);
    for (int i = 0; i <= 40; ++i) {
        // The path is a wave 40 units above and below y = 260, running from x = 40 to 480, so the
        // strip is drawn through bends as well.
        streak->setPosition(40 + i * 11, 260 + 40 * std::sin(i * 0.3));
        streak->update(1.0f / 30);
    }
    Ref<Particle> snow = Particle::create(sourceDir() + "/fuzz/corpus/particle/snow.plist");
    snow->nativeAs<host::ParticleSystem>()->setSeed(3);
    snow->setPosition(270, 200);
    scene->addChild(*snow);
    for (int i = 0; i < 90; ++i) {
        graph().update(1.0f / 60);
    }
    const testing::Image image = frame();
    // Put back before the comparison, since later tests use the same library.
    host::ProgramLibrary::shared().setFixedTime(std::nullopt);
    // All the nodes share one reference picture, so moving, adding or restyling any of them calls
    // for a new one.
    EXPECT_TRUE(
        testing::matchesGolden(image, sourceDir() + "/tests/engine/golden/effects_sheet.png", 3, 0.002));
}

}  // namespace
}  // namespace cm

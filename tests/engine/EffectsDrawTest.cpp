// The fragment programs as the gl backend draws them (headless, Mesa's software GL): one solid quad per
// case over a grey background, read back at its centre.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "DrawCheck.h"
#include "engine/GLProgramState.h"
#include "host/GlBackend.h"
#include "host/ProgressTimer.h"
#include "host/Scene.h"
#include "host/ShaderProgram.h"
#include "host/Sprite.h"
#include "support/HostFixture.h"
#include "support/ImageCompare.h"

namespace cm {
namespace {

using test::expectNear;

// Gives each test a graph with one running scene and a backend that draws it. Quads join the scene
// through quad(), frame() renders and reads the picture back, and at() takes a colour from it at a
// design point.
struct EffectsDrawTest : host::testing::HostFixture {
    std::unique_ptr<host::GlBackend> backend;
    host::Scene* scene = nullptr;

    void SetUp() override {
        // The last argument, 0, keeps a driver already chosen in the environment. The variable is
        // set ahead of the backend so that it is in place when video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        backend = std::make_unique<host::GlBackend>(graph);
        scene = &graph.create<host::Scene>();
        graph.runWithScene(*scene);
        backend->setClearColor({128, 128, 128, 255});
    }
    void TearDown() override {
        // The backend was built on the graph, so it is let go while the graph still exists. The
        // fixed time sits in the shared program library and would freeze the clock for later tests
        // if it stayed.
        backend.reset();
        host::ProgramLibrary::shared().setFixedTime(std::nullopt);
        std::filesystem::remove(shot());
    }
    static std::string shot() { return test::shotPath("cm_effects_shot_"); }
    // A 40 x 40 quad of one straight colour at (x, y) drawn with the program.
    host::Sprite& quad(uint32_t rgba, uint32_t program, float x = 270, float y = 480, uint8_t opacity = 255) {
        host::Sprite& s = graph.create<host::Sprite>();
        s.setTexture(host::Texture::solid(4, 4, rgba));
        // Four texels times ten give the side of 40. A test that needs another shape sets the
        // scale again on the returned sprite.
        s.setScale(10);
        s.setPosition({x, y});
        s.setOpacity(opacity);
        s.setProgram(program);
        scene->addChild(s);
        return s;
    }
    testing::Image frame() { return test::drawnFrame(*backend, shot()); }
    static test::Rgb at(const testing::Image& image, int x, int y) { return test::colourAt(image, x, y); }
    static uint32_t program(const ShaderID& id) {
        return GLProgramState::getInstance().getShader(id)->handle();
    }
};

TEST_F(EffectsDrawTest, EachProgramComputesItsColour) {
    GLProgramState& registry = GLProgramState::getInstance();
    Ref<Shader> car = registry.addHueShader("car", {127, 0, 127});
    Ref<Shader> blur = registry.getShader(ShaderID{"Blur"});
    // The uniforms belong to the registered shader, so they must be set before the frame is drawn.
    // With radius 0 the blur has to give back the texel unchanged.
    blur->setUniformVec2("resolution", 4, 4);
    blur->setUniformFloat("blurRadius", 0);
    registry.getShader(ShaderID{"Blur2"})->setUniformVec2("blurSize", 0.05, 0);
    struct Case {
        const char* what;
        uint32_t texel;
        uint32_t program;
        std::array<int, 3> expected;
        // Rows that leave this out are drawn opaque; the last row sets 128.
        uint8_t opacity = 255;
    };
    // Expected colours follow from the texel. Light turns 100, 50, 0 into 150, 75, 0, a factor of
    // 1.5, and Blur2 turns 100, 200, 50 into 98, 196, 49, a factor of 0.98. In the last row about
    // half of the hue result 127, 0, 127 and half of the grey 128 add up to roughly 127, 64, 127.
    const Case cases[] = {
        {"standard", 0x336699FF, 0, {0x33, 0x66, 0x99}},
        {"Gray of white", 0xFFFFFFFF, program(ShaderID{2}), {255, 255, 255}},
        {"Gray of red", 0xFF0000FF, program(ShaderID{1}), {54, 54, 54}},
        {"Black", 0xFF8040FF, program(ShaderID{5}), {0, 0, 0}},
        {"Light", 0x643200FF, program(ShaderID{"NormalLight"}), {150, 75, 0}},
        {"Light2", 0x643264FF, program(ShaderID{"GoldenLight"}), {200, 100, 100}},
        {"hue car of red", 0xFF0000FF, car->handle(), {127, 0, 127}},
        {"hue car of green", 0x00FF00FF, car->handle(), {0, 127, 127}},
        {"hue car of blue", 0x0000FFFF, car->handle(), {127, 127, 0}},
        {"hueLight car of red", 0xFF0000FF, car->m_light->handle(), {191, 0, 191}},
        {"setColor fire of white", 0xFFFFFFFF, program(ShaderID{"FireColor"}), {255, 0, 0}},
        {"setColorLight poison", 0x808080FF, program(ShaderID{"PoisonColorLight"}), {68, 192, 0}},
        {"iceColor of white", 0xFFFFFFFF, program(ShaderID{"IceColor"}), {26, 179, 255}},
        {"iceColorLight of grey", 0x646464FF, program(ShaderID{"IceColorLight"}), {15, 105, 255}},
        {"Blur without radius", 0x20C040FF, blur->handle(), {0x20, 0xC0, 0x40}},
        {"Blur2 of one colour", 0x64C832FF, program(ShaderID{"Blur2"}), {98, 196, 49}},
        {"RadialBlur of one colour", 0x64C832FF, program(ShaderID{"RadialBlur"}), {100, 200, 50}},
        // Half opacity over the grey: the vertex alpha scales the hue result, then it blends.
        {"hue times the vertex alpha", 0xFF0000FF, car->handle(), {127, 64, 127}, 128},
    };
    const int n = static_cast<int>(std::size(cases));
    for (int i = 0; i < n; ++i) {
        // Nine quads to a row, 60 apart and 40 wide, leave gaps of 20, so neighbours do not touch.
        // Case 10 lands in column 1 of row 1, at 90, 160. The reading loop below must use the same
        // formula.
        quad(cases[i].texel, cases[i].program, 30.0f + (i % 9) * 60, 100.0f + (i / 9) * 60, cases[i].opacity);
    }
    const testing::Image image = frame();
    // A screenshot that cannot be loaded comes back as an empty image. Stopping here keeps the
    // loop from reading pixels that do not exist.
    ASSERT_GT(image.width, 0);
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        expectNear(at(image, 30 + (i % 9) * 60, 100 + (i / 9) * 60), c.expected, c.what);
    }
}

TEST_F(EffectsDrawTest, TheHighlightBandFollowsTheElapsedTime) {
    // tan(t / 1.5) = 0.5: the band's centre lies in the middle of the texture.
    host::ProgramLibrary::shared().setFixedTime(1.5f * std::atan(0.5f));
    // The texel is 0x28 = 40 in each channel, so the band's factor of five gives 200, still below
    // the limit of 255 and therefore measurable.
    host::Sprite& s = quad(0x282828FF, program(ShaderID{"HighLight"}));
    s.setScale(100, 10);  // 400 wide: x from 70 to 470
    const testing::Image image = frame();
    expectNear(at(image, 270, 480), {200, 200, 200}, "centre of the band: five times");
    // Ten units inside the left edge, so this still reads the sprite and not the grey background.
    expectNear(at(image, 80, 480), {40, 40, 40}, "far from the band: unchanged");
}

TEST_F(EffectsDrawTest, AFragmentProgramThatDoesNotCompileIsLoggedAndDrawnWithTheStandardOne) {
    // Source text that cannot compile still yields a handle that a sprite can carry. The fault
    // must show as a logged error and a plain look, not as a missing quad.
    const uint32_t broken =
        host::ProgramLibrary::shared().create(host::VertexProgram::WithoutMvp, "not glsl");
    quad(0x336699FF, broken);
    const testing::Image image = frame();
    expectNear(at(image, 270, 480), {0x33, 0x66, 0x99}, "standard look");
    EXPECT_TRUE(loggedErrorContaining("drawn with the standard program"));
}

TEST_F(EffectsDrawTest, ProgressTimersShowTheirShareOfThePicture) {
    // A 100 x 100 red picture: a radial quarter, the same counter-clockwise, and a bar of 30 per cent.
    auto timer = [&](float x, host::ProgressTimer::Type type, float percent, bool reverse) {
        host::Sprite& picture = graph.create<host::Sprite>();
        picture.setTexture(host::Texture::solid(100, 100, 0xFF0000FF));
        // The timer takes the picture as its source, and the timer alone is added to the scene.
        host::ProgressTimer& t = graph.create<host::ProgressTimer>(picture);
        t.setType(type);
        t.setPercentage(percent);
        t.setReverseDirection(reverse);
        t.setPosition({x, 480});
        scene->addChild(t);
    };
    // A quarter of the circle is 90 degrees, so one quadrant is filled. The probes lie 25 from the
    // centre in both directions, well inside a quadrant and away from its edges.
    timer(100, host::ProgressTimer::Type::Radial, 25, false);
    timer(270, host::ProgressTimer::Type::Radial, 25, true);
    // The picture spans 390 to 490 and 30 per cent of 100 is 30, which puts the edge at 420. The
    // probes at 400 and 430 stand on either side of it.
    timer(440, host::ProgressTimer::Type::Bar, 30, false);
    const testing::Image image = frame();
    const std::array<int, 3> red{255, 0, 0}, grey{128, 128, 128};
    // Clockwise from twelve: the upper-right quarter.
    expectNear(at(image, 125, 505), red, "radial upper right");
    expectNear(at(image, 75, 505), grey, "radial upper left");
    expectNear(at(image, 125, 455), grey, "radial lower right");
    // Counter-clockwise: the upper-left quarter.
    expectNear(at(image, 245, 505), red, "reversed upper left");
    expectNear(at(image, 295, 505), grey, "reversed upper right");
    // The bar fills from the left: x from 390 to 420.
    expectNear(at(image, 400, 480), red, "bar filled part");
    expectNear(at(image, 430, 480), grey, "bar empty part");
}

}  // namespace
}  // namespace cm

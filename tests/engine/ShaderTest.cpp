// Shader effects: the shared registry and a node's switching between its normal shader, effects and
// lit variants.

#include <gtest/gtest.h>

#include "NodeFixture.h"
#include "engine/GLProgramState.h"
#include "host/ShaderProgram.h"

namespace cm {
namespace {

// The helpers read what has reached the host, so the tests can compare the engine's record of a
// shader with the program and uniforms really in use.
struct ShaderTest : test::NodeFixture {
    ShaderTest() { GLProgramState::destroyInstance(); }
    GLProgramState& registry = GLProgramState::getInstance();
    // Gives null both for a handle the library does not know and for a uniform that was not set.
    // The pointer leads into the library's own state, so it shows the value at the time of the
    // call.
    static const host::Uniform* uniform(const Shader& s, std::string_view name) {
        const host::ProgramState* state = host::ProgramLibrary::shared().find(s.handle());
        if (!state) {
            return nullptr;
        }
        auto it = state->uniforms.find(name);
        return it == state->uniforms.end() ? nullptr : &it->second;
    }
    // Reads the host node and not m_shader, because the two differ while a light variant is shown.
    static uint32_t programOf(const Node& n) { return n.native()->program(); }
};

// 19 templates draw on 14 fragment programs, so some share one. The ASSERTs stop the test before a
// missing shader or state is dereferenced. Colours are given in 0..255 and stored in 0..1, hence
// 90 / 255 for red.
TEST_F(ShaderTest, EveryTemplateBuildsOnItsFragmentProgramAndVertexProgram) {
    EXPECT_EQ(GLProgramState::templates().size(), 19u);
    EXPECT_EQ(GLProgramState::fragmentProgramNames().size(), 14u);
    for (const ShaderTemplate& t : GLProgramState::templates()) {
        ASSERT_NE(GLProgramState::fragmentProgram(t.fragment), nullptr) << t.fragment;
        Ref<Shader> s = registry.getShader(t.id);
        ASSERT_TRUE(s) << toString(t.id);
        const host::ProgramState* state = host::ProgramLibrary::shared().find(s->handle());
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(static_cast<int>(state->vertex), t.vertexProgram) << toString(t.id);
        EXPECT_EQ(state->fragment, GLProgramState::fragmentProgram(t.fragment));
    }
    // Colours and factors are loaded when the shader is made.
    const host::Uniform* rgb = uniform(*registry.getShader(ShaderID{"PoisonColor"}), "u_rgb");
    ASSERT_NE(rgb, nullptr);
    EXPECT_FLOAT_EQ(rgb->value[0], 90 / 255.0f);
    EXPECT_FLOAT_EQ(rgb->value[1], 1.0f);
    EXPECT_FLOAT_EQ(uniform(*registry.getShader(ShaderID{"RadialBlur"}), "u_factor")->value[0], 1.0f);
}

TEST_F(ShaderTest, ShadersAreSharedPerIdAndLightVariantsAreEnteredUnderTheirOwnIds) {
    Ref<Shader> fire = registry.getShader(ShaderID{"FireColor"});
    ASSERT_TRUE(fire && fire->m_light);
    // Asking for the base shader alone has entered the variant as well; at() would throw if it
    // were absent.
    EXPECT_EQ(registry.m_shaderList.at(ShaderID{"FireColorLight"}), fire->m_light);
    EXPECT_EQ(registry.getShader(ShaderID{"FireColor"}), fire);

    runScene();
    Ref<Node> a = Node::create();
    Ref<Node> b = Node::create();
    Ref<Shader> sa = a->setShaderByID(ShaderID{"SetColor"});
    Ref<Shader> sb = b->setShaderByID(ShaderID{"SetColor"});
    ASSERT_TRUE(sa);
    EXPECT_EQ(sa, sb);
    // Set through one node's shader and read through the other's: a uniform belongs to the shared
    // shader, so a change shows on every node that uses it. Blue is 51 / 255 = 0.2.
    sa->setUniformRGB("u_rgb", 255, 0, 51);
    EXPECT_EQ(programOf(*a), programOf(*b));
    EXPECT_FLOAT_EQ(uniform(*sb, "u_rgb")->value[2], 0.2f);
}

// The name alone decides: the second call returns the existing shader and ignores its green, so
// u_rgb keeps 0 in the second component where {0, 255, 0} would give 1. The variant puts "Light"
// before the name and is reached through m_light.
TEST_F(ShaderTest, AHueShaderKeepsItsFirstColourAndItsLightVariantStaysOutOfTheList) {
    Ref<Shader> car = registry.addHueShader("car", {127, 0, 127});
    Ref<Shader> again = registry.addHueShader("car", {0, 255, 0});
    EXPECT_EQ(car, again);
    EXPECT_FLOAT_EQ(uniform(*car, "u_rgb")->value[1], 0.0f);
    ASSERT_TRUE(car->m_light);
    EXPECT_EQ(car->m_light->m_id, ShaderID{"Lightcar"});
    EXPECT_FALSE(registry.m_shaderList.contains(ShaderID{"Lightcar"}));
    EXPECT_EQ(registry.getShader(ShaderID{"car"}), car);
}

TEST_F(ShaderTest, NodeSwitchesBetweenItsOwnProgramEffectsAndLitVariants) {
    runScene();
    Ref<Node> n = Node::create();
    // Gives the node a known program of its own, so that 0 below means it is back to where it
    // began.
    n->native()->setProgram(0);
    // Before any use there is nothing to return to.
    n->clearShader();
    n->resetToNormalShader();
    EXPECT_FALSE(n->m_normalShader);

    Ref<Shader> grey = n->setGrayShader();
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->m_id, ShaderID{1});
    EXPECT_EQ(programOf(*n), grey->handle());
    // A null result here means no change, not a failure; callers cannot take the returned shader
    // for granted.
    EXPECT_FALSE(n->setGrayShader()) << "the same id again changes nothing";
    n->clearShader();
    EXPECT_EQ(programOf(*n), 0u);
    // The normal shader is noted when the first effect is set, and from then on clearing returns
    // to it, so m_shader is not null afterwards.
    EXPECT_EQ(n->m_shader, n->m_normalShader);

    EXPECT_EQ(n->setBlackShader()->m_id, ShaderID{4});
    EXPECT_FALSE(n->setShaderByID(ShaderID{"NoSuchShader"}));
    EXPECT_TRUE(loggedErrorContaining("NoSuchShader"));
    EXPECT_EQ(n->m_shader->m_id, ShaderID{4}) << "an unknown id keeps the shader shown";

    // Lit: the light variant is on the host node, m_shader unchanged.
    n->setShaderByID(ShaderID{"IceColor"});
    n->showLightShader();
    EXPECT_EQ(programOf(*n), registry.getShader(ShaderID{"IceColorLight"})->handle());
    EXPECT_EQ(n->m_shader->m_id, ShaderID{"IceColor"});
    // Unlike clearShader above, this keeps the node lit: m_shader goes back to the normal shader
    // while the host shows that shader's light variant.
    n->resetToNormalShader();
    EXPECT_EQ(n->m_shader, n->m_normalShader);
    EXPECT_EQ(programOf(*n), registry.getShader(ShaderID{"NormalLight"})->handle());
    n->m_normalShader->setLightShader(ShaderID{"GoldenLight"});
    n->showLightShader();
    EXPECT_EQ(programOf(*n), registry.getShader(ShaderID{"GoldenLight"})->handle());

    // A shader without a light variant leaves the node as it is.
    n->setShaderByID(ShaderID{"Blur"});
    n->showLightShader();
    EXPECT_EQ(programOf(*n), registry.getShader(ShaderID{"Blur"})->handle());
    // An empty id takes the effect off and brings back the node's own program.
    n->setShaderByID(std::nullopt);
    EXPECT_EQ(programOf(*n), 0u);
}

// The hue shader takes the place of the node's own program as the normal one, so clearing the grey
// effect ends at "car" and not at the program the node had before.
TEST_F(ShaderTest, HueAsNormalShaderIsWhatTheNodeReturnsTo) {
    runScene();
    Ref<Node> phantom = Node::create();
    phantom->setHueAsNormalShader("car", {127, 0, 127});
    Ref<Shader> car = registry.getShader(ShaderID{"car"});
    EXPECT_EQ(programOf(*phantom), car->handle());
    phantom->setGrayShader();
    phantom->clearShader();
    EXPECT_EQ(programOf(*phantom), car->handle());
}

// The factor runs from 0 to 10 over 1 s: 5 after 0.5 s. The next step brings the time to 1.1 s,
// past the end, so the factor is held at 10 and the action is dropped. An unknown kind of action
// is refused with false.
TEST_F(ShaderTest, BlurActionDrivesTheFactorUntilItEnds) {
    Ref<Shader> blur = registry.getShader(ShaderID{"RadialBlur"});
    ASSERT_TRUE(blur->runAction("BlurAction", "", 1.0, 0, 10));
    blur->updateAction(0.5);
    EXPECT_NEAR(uniform(*blur, "u_factor")->value[0], 5.0f, 1e-4);
    blur->updateAction(0.6);
    EXPECT_FLOAT_EQ(uniform(*blur, "u_factor")->value[0], 10.0f);
    EXPECT_FALSE(blur->hasAction());
    // A shader without a factor refuses it.
    registry.getShader(ShaderID{"Blur2"})->setFactor(3);
    EXPECT_TRUE(loggedErrorContaining("has no factor"));
    EXPECT_FALSE(blur->runAction("NoKind", "", 1, 0, 1));
}

}  // namespace
}  // namespace cm

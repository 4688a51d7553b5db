// Layers, draw nodes, clipping, trails, particles and render textures on the null path: their
// defaults, their steps and the draw lists they build.

#include <gtest/gtest.h>

#include <cstdlib>

#include "NodeFixture.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/DynamicScreenshot.h"
#include "engine/LayerColor.h"
#include "engine/LayerGradient.h"
#include "engine/LinkNode.h"
#include "engine/MotionStreak.h"
#include "engine/Particle.h"
#include "engine/RenderTexture.h"
#include "host/DrawList.h"
#include "host/DrawShapes.h"
#include "host/MotionStreak.h"
#include "host/Particles.h"
#include "support/SourceDir.h"

namespace cm {
namespace {

// Each test makes engine nodes, steps them directly through update() or through the graph, and
// then checks the host node that nativeAs() returns. The fixture keeps a scene running, and
// build() walks that scene, so a node has to be added to it before its quads can reach the draw
// list. Logged errors gather in one list, which a test clears before it checks a later part on its
// own. The particle tests read their files from the fuzz corpus, so the counts expected here
// depend on what those files hold.
std::string particleFile(const char* name) {
    return test::sourcePath("fuzz/corpus/particle/") + name;
}

struct LayersTest : test::NodeFixture {
    // The member initialisers run before this body, so the scene is already running when the
    // colour layer module is loaded.
    LayersTest() { loadLayerColorModule(); }
    Ref<Node> scene = runScene();
    host::DrawList list;
    void build() { list.build(graph().runningScene()); }
};

TEST_F(LayersTest, LayerColorDefaultsToOpaqueBlackOverTheVisibleArea) {
    Ref<LayerColor> plain = LayerColor::create();
    EXPECT_EQ(plain->getColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(plain->getOpacity(), 255);
    EXPECT_EQ(plain->getContentSize(), Size(540, 960));
    // One number after the colour sets the width alone: the height stays that of the visible area,
    // 960. The opacity comes from the colour's alpha, 200.
    Ref<LayerColor> mask = LayerColor::create(Color(0, 0, 0, 200), 100);
    EXPECT_EQ(mask->getOpacity(), 200);
    EXPECT_EQ(mask->getContentSize(), Size(100, 960));
    // Entered by class id: a host colour layer is wrapped as one.
    auto& hostLayer = graph().create<host::LayerColor>(host::Color4B{}, host::Size2{1, 1});
    EXPECT_TRUE(std::dynamic_pointer_cast<LayerColor>(Node::castNode(hostLayer.handle())));
}

TEST_F(LayersTest, LayerGradientKeepsTheOpacityUnlessAnAlphaIsGiven) {
    Ref<LayerGradient> g = LayerGradient::create(Color(255, 0, 0, 128));
    EXPECT_EQ(g->getEndColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g->getVector(), Vec(0, -1));
    // Three numbers carry no alpha. The colour reads back with 255, while the opacity, kept apart
    // from it, is still the 128 given at creation. A fourth number, as for the end colour below,
    // does set the opacity.
    g->setStartColor(0, 255, 0);
    EXPECT_EQ(g->getStartColor(), Color(0, 255, 0, 255));
    EXPECT_EQ(g->getStartOpacity(), 128);
    g->setEndColor(1, 2, 3, 40);
    EXPECT_EQ(g->getEndOpacity(), 40);
}

TEST_F(LayersTest, LinkNodeLaysASegmentEvery56Points) {
    Ref<LinkNode> chain = LinkNode::create(Vec(0, 0), Vec(100, 0), "none.png");
    // The segments start at 0 and 56. A third would start at 112, beyond the end at 100, so two
    // are laid.
    EXPECT_EQ(chain->m_nodeCount, 2);
    const auto segments = chain->getChildren();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0]->getPositionX(), 0);
    EXPECT_EQ(segments[1]->getPositionX(), 56);
    // The second segment exists and counts, but starts fully transparent.
    EXPECT_EQ(segments[1]->getOpacity(), 0);
    // Equal ends leave no distance to cover, so there is no segment at all, not even one on the
    // spot.
    EXPECT_EQ(LinkNode::create(Vec(5, 5), Vec(5, 5), "none.png")->m_nodeCount, 0);
}

TEST_F(LayersTest, MotionStreakStepsAtLeast8MillisecondsAndRemovesItselfWhenItsLifeRunsOut) {
    const StreakDescription info{0.5, 2, 10, "RED", "none.png"};
    // The second argument scales the stroke: 10 * 2 = 20.
    Ref<MotionStreak> streak = MotionStreak::create(info, 2);
    scene->addChild(*streak);
    auto* trail = streak->nativeAs<host::MotionStreak>();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->stroke(), 20);
    EXPECT_EQ(trail->color(), (host::Color3B{255, 0, 0}));
    // The step of 0.001 s is raised to 0.008 s before it reaches the trail.
    streak->update(0.001f);
    EXPECT_FLOAT_EQ(trail->advancedTime(), 0.008f);

    // A life of 0.005 s is longer than the raw step of 0.001 s but shorter than the raised one of
    // 0.008 s, so the node goes only because life is counted in raised steps. The trail's time
    // then stays at 0.008 and does not become 0.016.
    streak->m_lifeTime = 0.005;
    streak->update(0.001f);
    EXPECT_FLOAT_EQ(trail->advancedTime(), 0.008f) << "removed instead of advanced";
    EXPECT_FALSE(streak->alive());

    MotionStreak::create({0.5, 2, 10, "NOCOLOUR", "none.png"});
    EXPECT_TRUE(loggedErrorContaining("NOCOLOUR"));
}

TEST_F(LayersTest, MotionStreakTrailsWhereTheNodeWent) {
    Ref<MotionStreak> streak = MotionStreak::create({1, 5, 10, "WHITE", "none.png"});
    scene->addChild(*streak);
    for (int i = 0; i < 10; ++i) {
        streak->setPosition(i * 3.0, 0);  // 3 points a step: every other step passes the minimum segment
        streak->update(0.1f);
    }
    auto* trail = streak->nativeAs<host::MotionStreak>();
    // With the first point at x = 0, the next are kept at 6, 12, 18 and 24; the last move, to 27,
    // is again too short. A quad joins two neighbouring points, so 5 points give 4 quads.
    EXPECT_EQ(trail->pointCount(), 5u);
    build();
    EXPECT_EQ(list.quadCount(), 4u);
    streak->reset();
    EXPECT_EQ(trail->pointCount(), 0u);
}

TEST_F(LayersTest, ParticlePositionTypesByNameAndNumber) {
    Ref<Particle> p = Particle::create(particleFile("snow.plist"));
    // Names match by exact case: "Relative" is as unknown as "other", and both give 0.
    const struct {
        const char* name;
        int number;
    } rows[] = {{"free", 0}, {"relative", 1}, {"grouped", 2}, {"Relative", 0}, {"other", 0}};
    for (const auto& row : rows) {
        // Starting from 2 shows that an unknown name really sets 0 and does not leave the earlier
        // type in place.
        p->setPositionType(2);
        p->setPositionType(row.name);
        EXPECT_EQ(p->getPositionType(), row.number) << row.name;
    }
    p->setPositionType(1);
    EXPECT_EQ(p->getPositionType(), 1);
    // A number outside 0 to 2 is not stored either; it falls back to 0.
    p->setPositionType(7);
    EXPECT_EQ(p->getPositionType(), 0);
}

TEST_F(LayersTest, ParticlesEmitStopAndRemoveThemselvesWhenFinished) {
    Ref<Particle> snow = Particle::create(particleFile("snow.plist"));
    scene->addChild(*snow);
    auto* system = snow->nativeAs<host::ParticleSystem>();
    // Sixty steps of 1/60 s make one second, hence about 25 particles, well under the limit of 50.
    for (int i = 0; i < 60; ++i) {
        graph().update(1.0f / 60);
    }
    // 25 a second up to 50 at once.
    EXPECT_NEAR(static_cast<double>(system->particleCount()), 25, 1);
    EXPECT_TRUE(snow->isActive());
    build();
    EXPECT_EQ(list.quadCount(), system->particleCount());
    snow->stopSystem();
    EXPECT_FALSE(snow->isActive());
    // A reset turns emission on again and also drops the particles still alive.
    snow->resetSystem();
    EXPECT_TRUE(snow->isActive());
    EXPECT_EQ(system->particleCount(), 0u);

    // A burst of 0.1 s that removes itself once its particles have gone.
    Ref<Particle> burst = Particle::create(particleFile("burst.plist"));
    EXPECT_TRUE(loggedErrorContaining("spark.png")) << "its missing texture is logged";
    scene->addChild(*burst);
    burst->setAutoRemoveOnFinish();
    auto* b = burst->nativeAs<host::ParticleSystem>();
    // Twelve steps are 0.2 s, past the end of the burst. Emission is over but particles are left,
    // so the node must stay until the next second has let them die.
    for (int i = 0; i < 12; ++i) {
        graph().update(1.0f / 60);
    }
    EXPECT_FALSE(b->isActive());
    EXPECT_GT(b->particleCount(), 0u);
    for (int i = 0; i < 60; ++i) {
        graph().update(1.0f / 60);
    }
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(LayersTest, AParticleFileThatCannotBeReadIsLoggedAndEmitsNothing) {
    for (const char* name : {"not_xml.plist", "no_plist.plist", "too_many.plist", "absent.plist"}) {
        errors.clear();
        Ref<Particle> p = Particle::create(particleFile(name));
        EXPECT_FALSE(p->isActive()) << name;
        EXPECT_TRUE(loggedErrorContaining(name)) << name;
    }
    host::ParticleConfig c;
    std::string error;
    // Neither value can be used, yet parsing succeeds: nan becomes 0 and the negative life is
    // raised to 0.
    ASSERT_TRUE(
        host::parseParticleConfig("<plist><dict><key>speed</key><real>nan</real>"
                                  "<key>particleLifespan</key><real>-3</real></dict></plist>",
                                  c, error));
    EXPECT_EQ(c.speed, 0) << "a number that is not finite counts as 0";
    EXPECT_EQ(c.life, 0);
}

TEST_F(LayersTest, DrawNodeShapesAndClippingMarkTheirPartOfTheDrawList) {
    Ref<DrawNode> stencil = DrawNode::create();
    // Having no rectangle is no error; it just adds no triangles.
    stencil->drawSolidRect(std::nullopt);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(stencil->nativeAs<host::DrawNode>()->triangleCount(), 0u);
    stencil->drawSolidRect(Rect(0, 0, 10, 10));
    stencil->drawPoint(5, 5);
    stencil->drawSolidPoly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {-5, 5}});
    // The rectangle and the point take 2 triangles each, and a polygon of 5 corners takes 5 - 2 =
    // 3.
    EXPECT_EQ(stencil->nativeAs<host::DrawNode>()->triangleCount(), 2u + 2u + 3u);

    Ref<ClippingNode> clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5);
    scene->addChild(*clip);
    clip->addChild(*LayerColor::create(Color(255, 0, 0, 255), 20, 20));
    build();
    const auto& batches = list.batches();
    // The order matters: the stencil's shapes come between StencilBegin and StencilContent, and
    // the clipped child between StencilContent and StencilEnd. For the shapes, quadCount holds the
    // 7 triangles counted above.
    ASSERT_EQ(batches.size(), 5u);
    EXPECT_EQ(batches[0].kind, host::BatchKind::StencilBegin);
    EXPECT_TRUE(batches[0].inverted);
    EXPECT_FLOAT_EQ(batches[0].alphaThreshold, 0.5f);
    EXPECT_EQ(batches[1].quadCount, 7u) << "the stencil's triangles";
    EXPECT_EQ(batches[2].kind, host::BatchKind::StencilContent);
    EXPECT_EQ(batches[3].kind, host::BatchKind::Quads);
    EXPECT_EQ(batches[4].kind, host::BatchKind::StencilEnd);
}

TEST_F(LayersTest, RenderTextureWithoutTheGlBackendDrawsAndSavesNothing) {
    Ref<RenderTexture> rt = RenderTexture::create(64, 32);
    EXPECT_EQ(rt->getContentSize(), Size(64, 32));
    Ref<Node> n = Node::create();
    // Outside beginRender() and endRender() a visit is logged as an error; between them the same
    // call is accepted.
    n->visit();
    EXPECT_TRUE(loggedErrorContaining("no render pass is open"));
    errors.clear();
    rt->beginRender();
    n->visit();
    rt->endRender();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(rt->saveToFile("picture.png"));
    EXPECT_TRUE(loggedErrorContaining("nothing is drawn"));
    rt->updateRender();
    EXPECT_TRUE(rt->isVisible());
}

TEST_F(LayersTest, DynamicScreenshotIsTheOneChildShownWhileItRedraws) {
    Ref<LayerColor> backdrop = LayerColor::create();
    scene->addChild(*backdrop);
    Ref<DynamicScreenshot> shot = DynamicScreenshot::create(64, 64);
    scene->addChild(*shot);
    EXPECT_TRUE(shot->native()->isUpdateScheduled()) << "the host calls it every frame from its entry";
    // The redraw runs from the graph's step, so one step is enough to hide the sibling.
    graph().update(1.0f / 60);
    EXPECT_FALSE(backdrop->isVisible());
    EXPECT_TRUE(shot->isVisible());
    shot->stopRender();
    EXPECT_FALSE(shot->native()->isUpdateScheduled());
}

}  // namespace
}  // namespace cm

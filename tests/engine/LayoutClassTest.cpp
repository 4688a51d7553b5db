// Engine classes that a layout file names with their creation arguments: each
// kind is made as its own create makes it, and a wrong argument is logged
// without losing the node or the rest of the file.

#include <gtest/gtest.h>

#include <string>

#include "engine/ClippingNode.h"
#include "engine/FrameSprite.h"
#include "engine/LayoutLoader.h"
#include "engine/Particle.h"
#include "engine/ProgressTimer.h"
#include "engine/SkeletonFixture.h"
#include "engine/SkeletonNode.h"
#include "engine/SpriteFixture.h"
#include "engine/UI.h"
#include "host/Clipping.h"
#include "host/Particles.h"
#include "host/ProgressTimer.h"
#include "host/Sprite.h"

namespace cm::test {
namespace {

// Writes small layout files, loads them and checks both the typed engine nodes and the host nodes
// behind them. The constructor first stores the files that the creation arguments name: a particle
// file, and a skeleton with its atlas and picture. load() wraps the given entries in a root that
// uses the plist "Test", so a test spells out only the children. Arguments that cannot be used
// show up in the logged errors, after which the node is looked up by name to see what it was given
// instead.
struct LayoutClassTest : SpriteFixture {
    Ref<Node> scene = runScene();
    UpdateList sceneList;

    LayoutClassTest() {
        loadUIModule();
        // The text widget's font.
        host::FileSystem::instance().addSearchPath(CM_BUILD_ASSET_DIR, false);
        // The source returns the address of the fixture's own list, not a copy, so entries land in
        // sceneList.
        Node::setSceneUpdateListSource([this] { return &sceneList; });
        writeFile("Fx/spark.plist",
                  "<plist><dict><key>maxParticles</key><integer>5</integer></dict></plist>");
        writeFile("Effect/fx/skeleton.skel", skeletonText());
        writeFile("Effect/fx/skeleton.atlas", kAtlasText);
        // A fatal assertion cannot be used in a constructor, so a failed save is recorded and the
        // test goes on.
        EXPECT_TRUE(testAtlasPicture().save(assets.file("Effect/fx/skeleton.png")));
    }
    // The effect data and the widget routers are kept outside the fixture and would otherwise
    // carry over into the next test.
    ~LayoutClassTest() override {
        SkeletonNode::clearAllEffectData();
        host::clearWidgetRouters();
    }
    // The text is the inside of a JSON array: entries parted by commas, without the brackets.
    Ref<Node> load(const std::string& children) {
        writeFile("Layout/Classes.layout",
                  R"({"plists": ["Test"], "root": {"name": "root", "children": [)" + children + "]}}");
        // Each call writes the same path and loaded layouts are cached, so without this a later
        // load could return the earlier text's nodes.
        clearLayoutCache();
        return createFromCSFile("Layout/Classes");
    }
};

TEST_F(LayoutClassTest, EachClassIsMadeWithTheArgumentsOfItsNode) {
    const Ref<Node> root = load(R"(
        {"name": "coin", "class": "FrameSprite", "position": [5, 6],
         "args": {"frames": "fx", "first": 1, "last": 3, "frameTime": 0.1, "playCount": 2}},
        {"type": "Text", "name": "seconds", "text": ""},
        {"name": "timer", "class": "ProgressTimer", "position": [30, 40], "scale": 2,
         "args": {"sprite": "bar.png", "text": "seconds"}},
        {"name": "spark", "class": "Particle", "args": {"file": "Fx/spark.plist"}},
        {"name": "clip", "class": "ClippingNode", "args": {"stencil": "mask"}, "children": [
            {"type": "Sprite", "name": "mask", "image": "red.png"}, {"name": "inside"}]},
        {"name": "hero", "class": "SkeletonNode", "args": {"effect": "fx"}})");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors.front();

    const auto coin = root->childAs<FrameSprite>("coin");
    ASSERT_TRUE(coin);
    // Both ends count: frames 1 to 3 make 3, and the sprite starts on the first of them, fx_1.png.
    EXPECT_EQ(coin->m_frameList.size(), 3u);
    EXPECT_EQ(coin->m_unitTime, 0.1);
    EXPECT_EQ(coin->m_playCount, 2);
    EXPECT_EQ(coin->nativeAs<host::Sprite>()->spriteFrame(), frames().frame("fx_1.png"));
    EXPECT_EQ(coin->getPosition(), XY(5, 6));

    // The timer stays where the file puts it, over the picture, and writes into its sibling.
    const auto timer = root->childAs<ProgressTimer>("timer");
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->nativeAs<host::ProgressTimer>()->sprite()->spriteFrame(), frames().frame("bar.png"));
    EXPECT_EQ(timer->getPosition(), XY(30, 40));
    EXPECT_EQ(timer->getScaleY(), 2);
    // Loading leaves the timer hidden. startTimer() shows it and at once writes its 4 into the
    // sibling text with one decimal.
    EXPECT_FALSE(timer->isVisible());
    timer->startTimer(4);
    EXPECT_TRUE(timer->isVisible());
    EXPECT_EQ(root->childAs<Text>("seconds")->getString(), "4.0");

    const auto spark = root->childAs<Particle>("spark");
    ASSERT_TRUE(spark);
    // The 5 stands in the file that the constructor wrote, so it proves that the file named in the
    // arguments was read.
    EXPECT_EQ(spark->nativeAs<host::ParticleSystem>()->config().maxParticles, 5);

    // The stencil child is the stencil, not a child.
    const auto clip = root->childAs<ClippingNode>("clip");
    ASSERT_TRUE(clip);
    ASSERT_TRUE(clip->m_stencil);
    EXPECT_EQ(clip->m_stencil->getName(), "mask");
    // The engine node and the host node must agree on the stencil. Of the two children in the
    // file, "inside" alone is left as a child, hence the count of 1.
    EXPECT_EQ(clip->nativeAs<host::ClippingNode>()->stencil(), clip->m_stencil->native());
    EXPECT_EQ(clip->getChildrenCount(), 1);
    EXPECT_TRUE(clip->child("inside"));

    const auto hero = root->childAs<SkeletonNode>("hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->m_skeletonData->name, "fx");
    EXPECT_TRUE(hero->m_animations->contains("animation"));
    EXPECT_TRUE(hero->playAnimation("animation", true));
}

TEST_F(LayoutClassTest, AWrongArgumentIsLoggedAndTheRestOfTheFileIsKept) {
    struct Case {
        const char* node;
        const char* error;
    };
    // Each row pairs a node with a part of the error it must log. All rows go into one file, so a
    // row that stopped the load would make the others fail too.
    const Case cases[] = {
        {R"({"name": "a", "class": "FrameSprite", "args": {"frames": 3}})",
         R"(layout node "a" (FrameSprite): args.frames: a text is expected)"},
        {R"({"name": "b", "class": "FrameSprite", "args": {"frames": "fx", "first": 1.5, "last": 2}})",
         "args.first: a whole number from 0 to 1000000 is expected; 1 is used"},
        {R"({"name": "c", "class": "FrameSprite", "args": {"frames": "fx", "frameTime": 0, "speed": 2}})",
         "args.frameTime: a number above 0 is expected"},
        {R"({"name": "c2", "class": "FrameSprite", "args": {"frames": "fx", "speed": 2}})",
         R"("c2" (FrameSprite): args.speed: an unknown argument)"},
        {R"({"name": "d", "class": "ProgressTimer", "args": {"sprite": "bar.png", "text": "nobody"}})",
         R"(args.text: no sibling text node named "nobody")"},
        {R"({"name": "e", "class": "Particle", "type": "Sprite"})",
         R"("e" (Particle): args.file: is required)"},
        {R"({"name": "e2", "class": "Particle", "type": "Sprite", "args": {"file": "Fx/spark.plist"}})",
         R"(the class Particle makes its own node; the type "Sprite" is not used)"},
        {R"({"name": "f", "class": "ClippingNode", "args": {"stencil": "none"}, "children": [{"name": "g"}]})",
         R"(args.stencil: no child named "none")"},
        {R"({"name": "h", "class": "SkeletonNode", "args": {"character": "x", "effect": "fx"}})",
         R"(one of "character" and "effect" is expected)"},
        {R"({"name": "i", "args": {"file": "Fx/spark.plist"}})",
         R"(layout node "i": its class takes no creation arguments; args is not used)"},
    };
    // A correct node comes first, which also lets each row below start with a comma and keeps the
    // array valid.
    std::string children = R"({"type": "Sprite", "name": "kept", "image": "red.png"})";
    for (const Case& c : cases) {
        children += std::string(",") + c.node;
    }
    const Ref<Node> root = load(children);
    for (const Case& c : cases) {
        EXPECT_TRUE(loggedErrorContaining(c.error)) << c.error;
    }
    EXPECT_TRUE(root->childAs<Sprite>("kept"));
    // child() throws for a name it does not find, so a lost node ends the test here. "g" is not
    // listed because it sits below "f".
    for (const char* name : {"a", "b", "c", "c2", "d", "e", "e2", "f", "h", "i"}) {
        EXPECT_TRUE(root->child(name)) << name;
    }
    // The good arguments of a node still count; a wrong one takes its default.
    EXPECT_EQ(root->childAs<FrameSprite>("b")->m_frameList.size(), 2u);
    // A frame time of 0 is refused and the default of 0.05 is used.
    EXPECT_EQ(root->childAs<FrameSprite>("c")->m_unitTime, 0.05);
    // The unused type is reported, but the file argument beside it still counts.
    EXPECT_EQ(root->childAs<Particle>("e2")->nativeAs<host::ParticleSystem>()->config().maxParticles, 5);
    // When no child matches the stencil's name, the children stay ordinary children.
    EXPECT_TRUE(root->child("f")->child("g"));
    EXPECT_TRUE(root->childAs<ProgressTimer>("d"));
    // Giving both "character" and "effect" is an error, but the node keeps its class.
    EXPECT_TRUE(root->childAs<SkeletonNode>("h"));
}

}  // namespace
}  // namespace cm::test

#include "engine/SceneManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/NodeTouch.h"
#include "engine/SceneFixture.h"
#include "host/Scene.h"

namespace cm {
namespace {

using host::TouchPhase;

struct SceneManagerTest : test::SceneFixture {
    std::vector<std::string> clicks;

    void SetUp() override {
        SceneFixture::SetUp();
        registerProbe("Old");
        registerProbe("New");
    }
    // A full-screen button on the scene that notes its clicks under the name.
    Ref<TouchRecord> addButton(SceneNode& scene, const std::string& name) {
        Ref<Node> button = Node::create();
        button->setContentSize(540, 960);
        scene.addChild(*button);
        return setTouchEnded(*button, [this, name](TouchRecord&, const Vec&) { clicks.push_back(name); });
    }
    bool runningIs(const Ref<SceneNode>& scene) { return scene && runningHostScene() == scene->native(); }
    // The new scene's dark layer, if it is still there.
    Ref<Node> shadeOf(const Ref<SceneNode>& scene) {
        for (const Ref<Node>& child : scene->getChildren()) {
            if (child && child->getOpacity() <= SceneManager::kShadeOpacity &&
                child->getContentSize().width > 0 && child->getColor() == Color(0, 0, 0, 255)) {
                return child;
            }
        }
        return nullptr;
    }
};

TEST_F(SceneManagerTest, RunWithSceneNameMakesRunsAndNamesTheScene) {
    Ref<SceneNode> scene = manager().runWithSceneName("Old", {Value(7)});
    EXPECT_EQ(g_scene(), scene);
    EXPECT_EQ(manager().runningScene(), scene);
    EXPECT_EQ(made.at(0)->madeWith, SceneArgs{Value(7)});
    EXPECT_EQ(made[0]->enters, 1);  // the first scene runs at once
    EXPECT_TRUE(runningIs(scene));

    // Unknown names throw and change nothing; names are entered once.
    EXPECT_THROW(manager().runWithSceneName("Missing"), std::runtime_error);
    EXPECT_EQ(g_scene(), scene);
    EXPECT_THROW(manager().registerScene("Old", [](const SceneArgs&) { return SceneNode::create(); }),
                 std::logic_error);
    manager().registerScene("Failing",
                            [](const SceneArgs&) -> Ref<SceneNode> { throw std::runtime_error("boom"); });
    EXPECT_THROW(manager().runWithSceneName("Failing"), std::runtime_error);
    EXPECT_EQ(g_scene(), scene);
}

TEST_F(SceneManagerTest, TheApplicationRunsItsFirstSceneThroughTheManager) {
    g_setting().sceneName = "New";
    Application::getInstance().hooks().runWithSceneName("New");
    EXPECT_EQ(g_scene(), made.at(0));
    EXPECT_THROW(Application::getInstance().hooks().runWithSceneName("GameScene"), std::runtime_error);
}

TEST_F(SceneManagerTest, ASwitchFadesThroughABareSceneUnderMasks) {
    usePlatform(Platform::Android);  // isForEditor off: real fades
    ASSERT_FALSE(g_setting().isForEditor);
    Ref<SceneNode> old = manager().runWithSceneName("Old");
    // Even a record that ignores a locked scene is kept from touches during the switch.
    addButton(*old, "old")->isIgnoreLock = true;
    old->lockTouch();
    frame();
    manager().switchTo("New", {Value(1), Value(2), Value(3), Value(4)});
    manager().switchTo("Old");  // dropped: a switch is under way
    EXPECT_TRUE(manager().isSwitching());
    EXPECT_TRUE(loggedErrorContaining("the scene gets the first 3"));

    // While it fades the mask keeps touches from the old scene.
    frames(3);
    EXPECT_LT(old->getOpacity(), 255);
    EXPECT_GT(old->getOpacity(), 0);
    tap(270, 480);
    EXPECT_TRUE(clicks.empty());
    while (runningIs(old)) {
        frame();
    }
    EXPECT_EQ(made.size(), 1u);  // the new scene is not made yet
    EXPECT_EQ(made[0]->exits, 1);
    // g_scene is the bare scene meanwhile: a scene whose update list still lives.
    ASSERT_TRUE(g_scene());
    EXPECT_NE(g_scene(), old);
    EXPECT_NE(g_scene()->updateList(), nullptr);
    EXPECT_EQ(manager().runningScene(), old);

    frame();  // the bare scene's second frame
    ASSERT_EQ(made.size(), 2u);
    Ref<SceneNode> now = made[1];
    EXPECT_EQ(made[1]->madeWith, (SceneArgs{Value(1), Value(2), Value(3)}));
    EXPECT_EQ(g_scene(), now);
    EXPECT_EQ(manager().runningScene(), now);
    EXPECT_FALSE(manager().isSwitching());
    addButton(*now, "new");
    Ref<Node> shade = shadeOf(now);
    ASSERT_TRUE(shade);
    EXPECT_EQ(shade->getOpacity(), 200);
    frame();
    EXPECT_TRUE(runningIs(now));
    tap(270, 480);  // under the dark layer
    EXPECT_TRUE(clicks.empty());
    frames(8);
    EXPECT_FALSE(shadeOf(now));
    tap(270, 480);
    EXPECT_EQ(clicks, std::vector<std::string>{"new"});
    EXPECT_EQ(made.size(), 2u);
}

TEST_F(SceneManagerTest, OnTheDesktopASwitchShowsNoFades) {
    ASSERT_TRUE(g_setting().isForEditor);
    Ref<SceneNode> old = manager().runWithSceneName("Old");
    frame();
    manager().switchTo("New");
    int count = 0;
    while (made.size() < 2 && count < 10) {
        if (runningIs(old)) {
            EXPECT_EQ(old->getOpacity(), 255);
        }
        frame();
        ++count;
    }
    ASSERT_EQ(made.size(), 2u);
    EXPECT_LE(count, 4);
    Ref<SceneNode> now = made[1];
    frames(3);
    EXPECT_FALSE(shadeOf(now));
    addButton(*now, "new");
    tap(270, 480);
    EXPECT_EQ(clicks, std::vector<std::string>{"new"});
}

TEST_F(SceneManagerTest, ASceneThatCannotBeMadeLeavesTheOldSceneRunning) {
    manager().registerScene("Failing",
                            [](const SceneArgs&) -> Ref<SceneNode> { throw std::runtime_error("boom"); });
    Ref<SceneNode> old = manager().runWithSceneName("Old");
    addButton(*old, "old");
    frame();

    // No such module: nothing fades, nothing is locked.
    manager().switchTo("Missing");
    EXPECT_TRUE(loggedErrorContaining("no scene module \"Missing\""));
    EXPECT_FALSE(manager().isSwitching());
    frames(3);
    tap(270, 480);
    EXPECT_EQ(clicks, std::vector<std::string>{"old"});

    // Its making throws: logged, and the old scene is put back with a fresh update list.
    manager().switchTo("Failing");
    frames(6);
    EXPECT_TRUE(loggedErrorContaining("boom"));
    EXPECT_FALSE(manager().isSwitching());
    EXPECT_TRUE(runningIs(old));
    EXPECT_EQ(g_scene(), old);
    EXPECT_NE(old->updateList(), nullptr);
    EXPECT_EQ(old->getOpacity(), 255);
    frame();
    tap(270, 480);
    EXPECT_EQ(clicks, (std::vector<std::string>{"old", "old"}));

    // And a later switch goes through.
    manager().switchTo("New");
    frames(6);
    EXPECT_EQ(g_scene(), made.back());
    EXPECT_NE(g_scene(), old);
}

TEST_F(SceneManagerTest, ASwitchNeedsASceneRunThroughTheManager) {
    manager().switchTo("New");
    EXPECT_TRUE(loggedErrorContaining("no scene was run through the scene manager"));
    EXPECT_FALSE(manager().isSwitching());
}

TEST_F(SceneManagerTest, TheBareSceneOfAReloadRunsItsCallbackOnItsSecondFrame) {
    Ref<SceneNode> old = manager().runWithSceneName("Old");
    frame();
    int calls = 0;
    Application::getInstance().hooks().runBareScene(0.02, [&] { ++calls; });
    frame();  // the bare scene comes on stage; its timer's first update
    EXPECT_NE(g_scene(), old);
    EXPECT_NE(g_scene()->updateList(), nullptr);
    EXPECT_EQ(calls, 0);
    frame(0.001f);  // stepped as 1/60 s: under 0.02 s
    frame(0.001f);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace cm

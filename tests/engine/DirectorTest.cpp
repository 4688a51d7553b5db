/*
 * Checks the path from a view's design resolution to the visible area, and the director's handling
 * of scenes, frames and shutdown. A GLView turns frame size, design size and policy into scales,
 * initVisible stores the resulting area where visible() reads it, and the director passes scene
 * changes and frame steps to a scene graph. The visible area, the director, the application and
 * the host application are shared across tests, so a test that changes them puts them back before
 * it ends. Module loading connects the host's frame to the director, and unloading releases the
 * scenes.
 */
#include "engine/Director.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Application.h"
#include "engine/NodeFixture.h"
#include "engine/Visible.h"
#include "host/HostApp.h"
#include "host/SceneGraph.h"

namespace cm {
namespace {

TEST(VisibleTest, FitScalesFollowTheVisibleSize) {
    struct Case {
        double w, h;
        double fitScaleX, fitScaleY, fitMix, fitMid;
    };
    // Expected fitMid is 0.98 times the mean of the two scales, except on the design size itself,
    // where it is 1. For 720 x 960 the scales are 720 / 540 = 1.3333 and 1, their mean is 1.1667,
    // and 0.98 times that is 1.1433.
    for (const Case& c : {
             Case{540, 960, 1, 1, 1, 1},
             Case{443.08, 960, 0.8205, 1, 0.7385, 0.8921},
             Case{720, 960, 1.3333, 1, 0.9, 1.1433},
             Case{540, 1200, 1, 1.25, 1, 1.1025},
             Case{540, 800, 1, 0.8333, 0.75, 0.8983},
             Case{432, 768, 0.8, 0.8, 1, 0.784},
         }) {
        const Visible v = computeVisible({0, 0, c.w, c.h, c.w, c.h, 1, 1, 540, 960, c.w, c.h});
        EXPECT_NEAR(v.fitScaleX, c.fitScaleX, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(v.fitScaleY, c.fitScaleY, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(v.fitMix, c.fitMix, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(v.fitMid, c.fitMid, 1e-4) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(v.fitMax, std::max(v.fitScaleX, v.fitScaleY));
        EXPECT_DOUBLE_EQ(v.fitMin, std::min(v.fitScaleX, v.fitScaleY));
    }
}

TEST(VisibleTest, AnchorsAndRectanglesOfAnOffsetArea) {
    // The twelve values are origin, visible size, frame size, view scales, design size and window
    // size, in that order. The anchors include the origin, so the centre is 10 + 100 / 2 = 60 and
    // 20 + 200 / 2 = 120, while both rectangles below start at 0, 0.
    const Visible v = computeVisible({10, 20, 100, 200, 300, 600, 3, 3, 540, 960, 120, 240});
    EXPECT_EQ(v.left, Vec(10, 120));
    EXPECT_EQ(v.right, Vec(110, 120));
    EXPECT_EQ(v.top, Vec(60, 220));
    EXPECT_EQ(v.bottom, Vec(60, 20));
    EXPECT_EQ(v.center, Vec(60, 120));
    EXPECT_EQ(v.leftTop, Vec(10, 220));
    EXPECT_EQ(v.rightTop, Vec(110, 220));
    EXPECT_EQ(v.leftBottom, Vec(10, 20));
    EXPECT_EQ(v.rightBottom, Vec(110, 20));
    EXPECT_EQ(v.rect, Rect(0, 0, 100, 200));
    EXPECT_EQ(v.worldRect, Rect(0, 0, 100, 200));
    EXPECT_EQ(v.getSize(), Size(100, 200));
    EXPECT_EQ(v.getCenterXY(), (XY{60, 120}));
    EXPECT_EQ(v.viewScale, 1);
    EXPECT_EQ(v.frameWidth, 300);
    EXPECT_EQ(v.scaleY, 3);
    EXPECT_EQ(v.designWith, 540);
    EXPECT_EQ(v.winHeight, 240);
}

TEST(GLViewTest, PolicyNamesAndTheirNumbers) {
    EXPECT_EQ(GLView::policyNumber("ExactFit"), 0);
    EXPECT_EQ(GLView::policyNumber("NoBorder"), 1);
    EXPECT_EQ(GLView::policyNumber("ShowAll"), 2);
    EXPECT_EQ(GLView::policyNumber("FixedHeight"), 3);
    EXPECT_EQ(GLView::policyNumber("FixedWidth"), 4);
    EXPECT_EQ(GLView::policyNumber("Unknown"), 5);
    // Names match by exact case, and a name that is not recognised gets 2, the number of ShowAll.
    EXPECT_EQ(GLView::policyNumber("fixedheight"), 2);
    EXPECT_EQ(GLView::policyNumber(""), 2);

    GLView view = GLView::createWithRect("game", 0, 0, 1080, 1920);
    view.setDesignResolutionSize(540, 960, "Bogus");
    EXPECT_EQ(view.view().policy(), host::ResolutionPolicy::ShowAll);
    view.setDesignResolutionSize(540, 960, "FixedWidth");
    // "Unknown" has a number of its own, 5, but the view still ends up with ShowAll. FixedWidth is
    // set just before so that the result cannot be left over from the "Bogus" call.
    view.setDesignResolutionSize(540, 960, "Unknown");
    EXPECT_EQ(view.view().policy(), host::ResolutionPolicy::ShowAll);
}

struct DirectorTest : test::NodeFixture {};

TEST_F(DirectorTest, ATallScreenUnderFixedHeightNarrowsTheVisibleArea) {
    GLView view = GLView::createWithRect("phone", 0, 0, 1080, 2340);
    view.setDesignResolutionSize(540, 960, "FixedHeight");
    // Fixed height means the scale comes from the heights: 2340 / 960 = 2.4375. The visible width
    // is then 1080 / 2.4375 = 443.0769, narrower than the 540 of the design.
    EXPECT_DOUBLE_EQ(view.getScaleX(), 2.4375);
    Director::getInstance().setOpenGLView(view);
    std::optional<GLView> current = Director::getInstance().getOpenGLView();
    ASSERT_TRUE(current);
    current->initVisible();
    const Visible& v = visible();
    EXPECT_NEAR(v.width, 443.0769, 1e-3);
    EXPECT_EQ(v.height, 960);
    EXPECT_EQ(v.frameWidth, 1080);
    EXPECT_NEAR(v.winWidth, 443.0769, 1e-3);
    EXPECT_NEAR(v.fitMix, 0.7385, 1e-4);
    // Restores the area of the plain design screen, since visible() is shared and a later test
    // would otherwise read the narrow one.
    initVisible({0, 0, 540, 960, 540, 960, 1, 1, 540, 960, 540, 960});
}

TEST_F(DirectorTest, TheDefaultViewIsTheDesignScreen) {
    const Size win = Director::getInstance().getWinSize();
    EXPECT_EQ(win, Size(540, 960));
    Director::getInstance().getOpenGLView()->initVisible();
    EXPECT_EQ(visible().fitMid, 1);
    EXPECT_EQ(visible().center, Vec(270, 480));
}

TEST_F(DirectorTest, ProjectionTakesOnlyTheLowerCaseNames) {
    Director& d = Director::getInstance();
    d.setProjection("3d");
    EXPECT_EQ(d.projection(), 1);
    d.setProjection("2D");
    // Still 1 from the "3d" call: a name in the wrong case leaves the projection as it was.
    EXPECT_EQ(d.projection(), 1);
    d.setProjection("2d");
    EXPECT_EQ(d.projection(), 0);
}

TEST_F(DirectorTest, ScenesRunAndReplaceOnTheGraph) {
    Director& d = Director::getInstance();
    EXPECT_FALSE(d.hasRunningScene());
    Ref<Node> first = runScene();
    EXPECT_TRUE(d.hasRunningScene());
    EXPECT_TRUE(first->isRunning());
    Ref<Node> second = Node::createAs<test::TestScene>();
    d.replaceScene(*second);
    // The replacement is checked after a step of the graph, which gives it the chance to enter the
    // new scene and let the old one go.
    d.stepScene(1.0f / 60);
    EXPECT_TRUE(second->isRunning());
    EXPECT_FALSE(first->alive());  // the old scene was let go and destroyed

    second->removeFromParent();  // a dead scene is refused
    d.replaceScene(*second);
    EXPECT_TRUE(loggedErrorContaining("replaceScene: the scene is gone"));
    d.popScene();
    d.stepScene(1.0f / 60);
    EXPECT_FALSE(d.hasRunningScene());
}

TEST_F(DirectorTest, FrameOptionsGoToTheHostApplication) {
    host::HostApp& app = host::HostApp::instance();
    Director& d = Director::getInstance();
    d.setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(app.animationInterval(), 1.0 / 30);
    d.setDisplayStats(true);
    EXPECT_TRUE(app.displayStats());
    d.exit();
    EXPECT_TRUE(app.exitRequested());
    EXPECT_FALSE(d.captureScreen("shot.png"));  // no backend: nothing was drawn
    // Compares addresses: the director hands out the graph's own texture cache, not a second one.
    EXPECT_EQ(&d.getTextureCache(), &d.sceneGraph().textures());
    // The host application is a singleton, so without this reset the exit request and the frame
    // options would reach later tests.
    app.reset();
}

TEST_F(DirectorTest, AnAttachedGraphRoutesItsHooksToTheWrappers) {
    host::SceneGraph own(table);
    // Attached before the scene is made, so that the new node is created in this graph, as the
    // address check below confirms.
    Director::getInstance().attachSceneGraph(own);
    struct Entered : Node {
        int entries = 0;
        void onEnter() override { ++entries; }
    };
    Ref<Entered> scene = Node::createAs<Entered>();
    Director::getInstance().runWithScene(*scene);
    EXPECT_EQ(scene->entries, 1);
    EXPECT_EQ(&scene->native()->graph(), &own);
    // The graph is a local object. The director has to go first, or it would be left holding a
    // graph that ends with this test.
    Director::destroyInstance();
}

// Counts the host's per-frame calls.
struct Ticker : Node {
    void update(float delta) override { total += delta; }
    using Node::scheduleHostUpdate;
    float total = 0;
};

TEST_F(DirectorTest, TheHostFrameStepsTheDirectorsGraph) {
    loadDirectorModule();
    Ref<Node> scene = runScene();
    Ref<Ticker> ticker = Node::createAs<Ticker>();
    scene->addChild(*ticker);
    ticker->scheduleHostUpdate();
    Ref<Node> stray = Node::create();
    // One host frame does two jobs through the loaded module: it passes its delta to the ticker
    // and clears nodes that nobody took. The ticker survives because the scene holds it as a
    // child.
    host::HostApp::instance().frame(0.25f);
    EXPECT_FLOAT_EQ(ticker->total, 0.25f);
    EXPECT_FALSE(stray->alive());  // made in the frame and taken by nothing
    EXPECT_TRUE(ticker->alive());
    unloadDirectorModule();
    Application::destroyInstance();
}

TEST_F(DirectorTest, StartUpBuildsTheVisibleAreaFromTheDirectorsView) {
    GLView wide = GLView::createWithRect("wide", 0, 0, 1440, 1920);
    wide.setDesignResolutionSize(540, 960, "FixedHeight");
    Director::getInstance().setOpenGLView(wide);
    loadDirectorModule();
    Application::getInstance().hooks().initVisible();
    // The scale is 1920 / 960 = 2, so the width is 1440 / 2 = 720 and the right anchor sits at
    // half the design height, 480.
    EXPECT_DOUBLE_EQ(visible().width, 720);
    EXPECT_NEAR(visible().fitMid, 1.1433, 1e-4);
    EXPECT_EQ(visible().right, Vec(720, 480));
    initVisible({0, 0, 540, 960, 540, 960, 1, 1, 540, 960, 540, 960});
    unloadDirectorModule();
    Application::destroyInstance();
}

TEST_F(DirectorTest, ReleasingTheScenesLetsTheTreesGoBeforeTheTableEmpties) {
    Ref<Node> child = Node::create();  // made first: a lower slot than its parent
    Ref<Node> scene = runScene();
    scene->addChild(*child);
    Ref<Node> stray = Node::create();
    loadDirectorModule();
    // Unloading alone must end the running scene, its child and the stray node. The table is
    // cleared afterwards, when these nodes are already dead, so the slot order of parent and child
    // no longer matters.
    unloadDirectorModule();
    EXPECT_FALSE(scene->alive());
    EXPECT_FALSE(child->alive());
    EXPECT_FALSE(stray->alive());
    EXPECT_FALSE(Director::getInstance().hasRunningScene());
    table.clear();
    Application::destroyInstance();
}

}  // namespace
}  // namespace cm

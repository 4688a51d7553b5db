// Layout files: reading the text, custom classes and their set-up order, children by name, the
// errors of a load, and the root's timeline.

#include "engine/LayoutLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ActionTimeline.h"
#include "engine/Scale9Sprite.h"
#include "engine/SpriteFixture.h"
#include "engine/Visible.h"
#include "host/Node.h"
#include "host/Sprite.h"

namespace cm::test {
namespace {

// Feeds layout text to the parser and layout files to the loader, then follows the nodes through
// lookup, timelines and resizing. Children are reached by child(), which is also the moment when a
// node not yet wrapped gets its engine class. Tab and PanelRoot note their init() calls and so
// make the set-up order visible. Loaded layouts are cached, so a rewritten file takes effect only
// after the cache is cleared. Timelines are stepped by hand, and an expected frame follows from
// seconds times frame rate times speed.
TEST(LayoutFileTest, ATextThatIsNoLayoutSaysWhereAndWhy) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each row pairs a faulty text with a part of its message, mostly the path of the field from
    // the root. The match is a search, so the words around that part are free to change.
    const Case cases[] = {
        {"{", "parse error"},
        {"[]", "\"root\""},
        {R"({"root": {"type": 3}})", "root.type: a text"},
        {R"({"root": {"colour": [1, 2, 3]}})", "root.colour: an unknown field"},
        {R"({"root": {"opacity": 300}})", "root.opacity: a whole number from 0 to 255"},
        {R"({"root": {"color": "#12345"}})", "root.color"},
        {R"({"root": {"children": [{"scale": [1]}]}})", "root.children[0].scale"},
        {R"({"root": {"timeline": {"width": []}}})", "an unknown property"},
        {R"({"root": {"timeline": {"position": [{"frame": -1, "value": [0, 0]}]}}})",
         "frame: a whole number"},
        {R"({"root": {}, "animations": [{"name": "a", "start": 5, "end": 2}]})", "before the start"},
        {R"({"root": {}, "fps": 0})", "frame rate"},
        {R"({"root": {"relative": {"left": 1, "right": 2}}})", "at most one rule for each axis"},
        {R"({"root": {"relative": {"middle": 1}}})", "root.relative.middle: an unknown rule"},
        {R"({"root": {"args": [1]}})", "root.args: an object of creation arguments"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseLayout(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    // Builds 100 children lists inside one another, each properly closed. The text is valid JSON,
    // and the spaces are mere padding, so depth is the one thing left to refuse.
    std::string deep = R"({"root": )";
    for (int i = 0; i < 100; ++i) {
        deep += R"({"children": [)";
    }
    deep += "{}" + std::string(100 * 2, ' ');
    for (int i = 0; i < 100; ++i) {
        deep += "]}";
    }
    std::string error;
    EXPECT_FALSE(parseLayout(deep + "}", &error));
    EXPECT_NE(error.find("deeper than"), std::string::npos) << error;

    const auto doc = parseLayout(R"({"root": {"scale": 2, "color": "#FF8000", "timeline": {"opacity":
        [{"frame": 9, "value": 0}, {"frame": 3, "value": 255}]}}, "animations": [{"name": "a", "start": 0, "end": 4}]})");
    ASSERT_TRUE(doc);
    // A single scale number counts for both axes, and the second pair of #FF8000 is hexadecimal
    // 80, or 128. The keys are sorted by frame: 3 comes first although it is written after 9. The
    // last frame is that of the highest key, 9, and not the animation's end at 4.
    EXPECT_EQ((*doc->root.scale)[1], 2);
    EXPECT_EQ((*doc->root.color)[1], 128);
    EXPECT_EQ(doc->root.tracks.at("opacity").front().frame, 3);
    EXPECT_EQ(doc->lastFrame, 9);
}

// A panel class of the main screen's kind and the layout root's class.
struct Tab : Node {
    // Points at the list of the running test. LayoutTest sets it and takes it back, and init()
    // writes through it unchecked, so no Tab may run init() outside that fixture.
    static inline std::vector<std::string>* log = nullptr;
    // Looks at host nodes and the registry, not through child(): a custom node read that way gets
    // its class at that moment, which would hide whether it had been registered before.
    void init() {
        const host::Node* self = native();
        const host::Node* sibling = self->parent()->childByName(getName() == "left" ? "right" : "left");
        // The two tabs share the parent "tabs", so the layout's root is two levels up.
        const host::Node* root = self->parent()->parent();
        log->push_back(getName() +
                       (objectRegistry().contains(sibling->handle()) ? " sees sibling" : " alone") +
                       (objectRegistry().contains(root->handle()) ? ", root" : ", no root"));
    }
};
struct PanelRoot : Node {
    // Set by init() alone, so false after a load means that the loader did not call it for the
    // root.
    bool initRan = false;
    void init() { initRan = true; }
};

struct LayoutTest : SpriteFixture {
    std::vector<std::string> inits;
    Ref<Node> scene = runScene();

    LayoutTest() {
        Tab::log = &inits;
        // Both names must be registered before a layout that uses them is loaded; an unknown class
        // stops the load.
        registerPanelClass<Tab>("Tab");
        registerPanelClass<PanelRoot>("PanelRoot");
    }
    // The list dies with the fixture, so the static pointer must not keep its address.
    ~LayoutTest() override { Tab::log = nullptr; }
};

TEST_F(LayoutTest, CustomNodesAreAllRegisteredBeforeTheFirstInitAndTheRootLast) {
    const Ref<Node> root = createFromCSFile("Layout/Panel");
    ASSERT_TRUE(errors.empty()) << errors.front();
    // When "left" runs its init(), "right" is already registered, so registration is finished for
    // both before the first init(). Neither finds the root, which is registered after them.
    EXPECT_EQ(inits, (std::vector<std::string>{"left sees sibling, no root", "right sees sibling, no root"}));
    const auto panel = std::dynamic_pointer_cast<PanelRoot>(root);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->initRan);
    EXPECT_EQ(customClassNameOf(root->handle()), "PanelRoot");

    // The caller's class name wins for the root.
    EXPECT_TRUE(std::dynamic_pointer_cast<Sprite>(createFromCSFile("Layout/Panel", "Sprite")));
    // An unknown name from the caller throws; the loader does not fall back to the class named in
    // the file.
    EXPECT_THROW(createFromCSFile("Layout/Panel", "Nothing"), std::runtime_error);
}

TEST_F(LayoutTest, ChildrenAreReachedByNameAsTheirClasses) {
    const Ref<Node> root = createFromCSFile("Layout/Panel");
    const Ref<Node> left = root->child("tabs")->child("left");
    EXPECT_TRUE(std::dynamic_pointer_cast<Tab>(left));
    EXPECT_EQ(left->getTag(), 1);
    // A second read returns the same object, not another wrapper for the same host node.
    EXPECT_EQ(root->child("tabs")->child("left"), left);
    const auto bg = root->childAs<Sprite>("bg");
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->getContentSize(), Size(16, 16));
    EXPECT_EQ(bg->getPositionX(), 100);
    const auto frame = root->childAs<Scale9Sprite>("frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getContentSize(), Size(60, 40));
    EXPECT_EQ(frame->getCapInsets().x, 8);
    EXPECT_THROW(root->child("none"), std::runtime_error);
}

TEST_F(LayoutTest, TheOwnClassFormLeavesTheCustomNodesAlone) {
    const Ref<PanelRoot> root = createFromCSFileAs<PanelRoot>("Layout/Panel");
    EXPECT_TRUE(inits.empty());
    EXPECT_FALSE(root->initRan);
    // Goes through the host nodes, because root->child() would create the very engine object whose
    // absence is checked here.
    const host::Node* tabs = root->native()->childByName("tabs");
    EXPECT_FALSE(objectRegistry().contains(tabs->childByName("left")->handle()));
    // Read later, a custom node still gets its class, with no init.
    EXPECT_TRUE(std::dynamic_pointer_cast<Tab>(root->child("tabs")->child("right")));
    EXPECT_TRUE(inits.empty());
}

TEST_F(LayoutTest, ANodeWithNoEngineClassStopsTheLoad) {
    struct Case {
        const char* layout;
        const char* error;
    };
    // The last row shows that the message names the node's type, "Node", and not the unregistered
    // class "Missing".
    const Case cases[] = {
        {R"({"root": {"children": [{"type": "Label", "name": "title", "text": "Hi"}]}})",
         "no engine class found: Label"},
        {R"({"root": {"children": [{"type": "ListView"}]}})", "no engine class found: ListView"},
        {R"({"root": {"children": [{"type": "Node", "class": "Missing"}]}})", "no engine class found: Node"},
    };
    for (const Case& c : cases) {
        writeFile("Layout/Bad.layout", c.layout);
        // The rows share one path, so a cached layout would give a row the text of the one before
        // it.
        clearLayoutCache();
        // A try block, unlike EXPECT_THROW, lets the whole message be compared. ADD_FAILURE covers
        // the case where nothing is thrown.
        try {
            createFromCSFile("Layout/Bad");
            ADD_FAILURE() << c.layout;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // A plain child of a kind with no class fails when it is read.
    writeFile("Layout/Bad.layout", R"({"root": {"children": [{"type": "Scale9Sprite", "name": "box"}]}})");
    clearLayoutCache();
    // Unlike the rows above, this file loads; the exception comes from child() afterwards.
    const Ref<Node> root = createFromCSFile("Layout/Bad");
    EXPECT_THROW(root->child("box"), std::runtime_error);
}

TEST_F(LayoutTest, AMissingOrMalformedFileGivesAPlaceholderAndIsCachedWhenGood) {
    // An unreadable file still gives a node, a sprite that shows its placeholder, so the caller is
    // not handed null.
    const Ref<Node> missing = createFromCSFile("Layout/None");
    EXPECT_TRUE(loggedErrorContaining("cannot read layout file"));
    EXPECT_TRUE(missing->nativeAs<host::Sprite>()->showsPlaceholder());
    writeFile("Layout/Broken.layout", R"({"root": {"type": "Node", "opacity": "x"}})");
    createFromCSFile("Layout/Broken");
    EXPECT_TRUE(loggedErrorContaining("root.opacity: a number is expected"));

    writeFile("Layout/Small.layout", R"({"root": {"name": "first"}})");
    EXPECT_EQ(createFromCSFile("Layout/Small")->getName(), "first");
    // The file now says "second", but the load below returns the cached "first" until the cache is
    // cleared.
    writeFile("Layout/Small.layout", R"({"root": {"name": "second"}})");
    EXPECT_EQ(createFromCSFile("Layout/Small")->getName(), "first");
    clearLayoutCache();
    // The name may also carry the ending ".layout"; it leads to the same file.
    EXPECT_EQ(createFromCSFile("Layout/Small.layout")->getName(), "second");
}

TEST_F(LayoutTest, TheRootsTimelinePlaysItsAnimations) {
    const Ref<Node> root = createFromCSFile("Layout/Panel");
    scene->addChild(*root);
    const Ref<Node> bg = root->child("bg");
    const auto timeline = actionTimelineOf(*root);
    ASSERT_TRUE(timeline);
    // The root's timeline moves "bg", but "bg" has none of its own.
    EXPECT_FALSE(actionTimelineOf(*bg));

    // No name: from frame 0 to the last frame, looping.
    playCSAnimation(*root);
    // Starting a play applies its first frame at once, before any step: "bg" leaves its position
    // of 100 for 0.
    EXPECT_EQ(bg->getPositionX(), 0);
    stepTimelines(0.5f);  // 10 fps: frame 5
    EXPECT_NEAR(bg->getPositionX(), 50, 1e-3);
    // The step adds 16 frames to frame 5. The overshoot is kept, so the loop goes on at frame 1
    // and does not start again from 0.
    stepTimelines(1.6f);  // frame 21 wraps to 1
    EXPECT_NEAR(timeline->currentFrame(), 1, 1e-3);
    EXPECT_TRUE(timeline->isPlaying());

    // A named play that does not loop calls its listener once at its end.
    int ends = 0;
    playCSAnimation(*root, "fade", false, [&] { ++ends; });
    EXPECT_EQ(bg->getOpacity(), 255);
    EXPECT_TRUE(bg->isVisible());
    stepTimelines(0.6f);
    EXPECT_FALSE(bg->isVisible());
    setCSAnimationSpeed(*root, 2);
    // At 10 fps and speed 2, 0.3 s makes 6 frames, on top of the 6 from the step before. "fade"
    // starts at frame 10, so 22 lies past its end and the listener is called.
    stepTimelines(0.3f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(bg->getOpacity(), 55);
    // A play that has ended is not ended a second time by later steps.
    stepTimelines(1);
    EXPECT_EQ(ends, 1);

    // A play without a listener clears the earlier one; a paused root is not stepped.
    playCSAnimation(*root, "fade", false);
    root->pause();
    stepTimelines(5);
    // Frame 10 is where "fade" starts: the 5 s passed while the root was paused and are not made
    // up later.
    EXPECT_EQ(timeline->currentFrame(), 10);
    root->resume();
    // Now the play runs to its end, but the count stays at 1 because the new play dropped the
    // listener.
    stepTimelines(5);
    EXPECT_EQ(ends, 1);

    // The jump shows frame 5 at once, and the step of 1 s that follows no longer moves it.
    gotoFrameAndPause(*root, 5);
    EXPECT_NEAR(bg->getPositionX(), 50, 1e-3);
    stepTimelines(1);
    EXPECT_NEAR(bg->getPositionX(), 50, 1e-3);
    // Timeline calls on a node without one do nothing.
    playCSAnimation(*bg, "open");
    gotoFrameAndPause(*bg, 1);
    // The root does have a timeline, so here an unknown name is logged.
    playCSAnimation(*root, "nothing");
    EXPECT_TRUE(loggedErrorContaining("no animation named \"nothing\""));
}

TEST_F(LayoutTest, TheApplicationStepsTimelinesAndClearsTheCachesBeforeAReload) {
    const Ref<Node> root = createFromCSFile("Layout/Panel");
    scene->addChild(*root);
    playCSAnimation(*root, "open", false);
    // Half a second at 10 fps is frame 5, reached without a call to stepTimelines() from the test.
    Application::getInstance().update(0.5f);
    EXPECT_NEAR(actionTimelineOf(*root)->currentFrame(), 5, 1e-3);

    writeFile("Layout/Panel.layout", R"({"root": {"name": "changed"}})");
    // With false the layouts are dropped, so the changed file is read, while the plist and the
    // textures stay. With true these go as well.
    Application::getInstance().hooks().clearCaches(false);
    EXPECT_TRUE(frames().isPlistLoaded("Test"));
    EXPECT_EQ(createFromCSFile("Layout/Panel")->getName(), "changed");
    // Checked before the full clear, so that the 0 below is a real change.
    EXPECT_GT(graph().textures().size(), 0u);
    Application::getInstance().hooks().clearCaches(true);
    EXPECT_FALSE(frames().isPlistLoaded("Test"));
    EXPECT_EQ(graph().textures().size(), 0u);
}

TEST_F(LayoutTest, AResizedSceneRootPlacesItsChildrenByTheirRules) {
    writeFile("Layout/Full.layout", R"({"root": {"name": "Scene", "size": [540, 960], "children": [
        {"name": "close", "size": [40, 20], "anchor": [0.5, 0.5], "position": [510, 940],
         "relative": {"right": 10, "top": 10}},
        {"name": "bar", "size": [540, 100], "position": [0, 0], "scale": 0.5,
         "relative": {"centerX": -5, "bottom": 0, "percentSize": [1, 0.1]}, "children": [
            {"name": "tip", "size": [10, 10], "relative": {"left": 0}}]},
        {"name": "free", "position": [7, 8]}]}})");
    const Ref<Node> root = createFromCSFile("Layout/Full");
    // fitScreen() works with the visible area set at that moment, here 443.08 wide. The full width
    // is put back before the checks, which therefore see what fitScreen() stored in the nodes.
    initVisible({0, 0, 443.08, 960, 443.08, 960, 1, 1, 540, 960, 443.08, 960});
    root->fitScreen();
    initVisible({0, 0, 540, 960, 540, 960, 1, 1, 540, 960, 540, 960});

    EXPECT_NEAR(root->getContentWidth(), 443.08, 1e-3);
    const XY close = root->child("close")->getPosition();
    // The gaps are measured to the node's edges. With the anchor in the middle, half the size
    // comes off too: 443.08 - 10 - 20 = 413.08 across, and 960 - 10 - 10 = 940 up.
    EXPECT_NEAR(close.x, 443.08 - 10 - 20, 1e-3);
    EXPECT_NEAR(close.y, 960 - 10 - 10, 1e-3);
    const Ref<Node> bar = root->child("bar");
    // percentSize is a share of the parent's new size: 1 * 443.08 and 0.1 * 960 = 96. The bar's
    // own scale of 0.5 does not change these numbers.
    EXPECT_NEAR(bar->getContentWidth(), 443.08, 1e-3);
    EXPECT_NEAR(bar->getContentSize().height, 96, 1e-3);
    // An offset of -5 puts the position 5 left of the middle: 221.54 - 5 = 216.54.
    EXPECT_NEAR(bar->getPositionX(), 443.08 / 2 - 5, 1e-3);
    EXPECT_EQ(bar->getPositionY(), 0);
    EXPECT_EQ(bar->child("tip")->getPositionX(), 0);
    // Without a rule a node keeps the position from the file, whatever the new size.
    EXPECT_EQ(root->child("free")->getPosition(), (XY{7, 8}));
}

}  // namespace
}  // namespace cm::test

// The panel base on the started game: when its hooks run, its lazy timer set and update, its listeners
// and date listener, the error-code check, and panels named by a layout.

#include "screen/NodeUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "engine/LayoutLoader.h"
#include "game/GameProbe.h"
#include "host/FileSystem.h"
#include "player/DateManager.h"
#include "screen/ScreenRegistry.h"
#include "support/SourceDir.h"

namespace cm {
namespace {

using test::probeHooks;

// Each hook writes its name to the shared probeHooks list, so a test can compare both which hooks
// ran and in what order. The module name carries the "NodeUI." prefix, while createPanel is asked
// for the part after it.
struct ProbePanel : NodeUI {
    static constexpr std::string_view kModuleName = "NodeUI.ProbePanel";
    void initData() override { probeHooks().push_back("initData"); }
    void initNode() override { probeHooks().push_back("initNode"); }
    void initListener() override {
        probeHooks().push_back("initListener");
        // The listener captures nothing and writes to the shared list, so a call arriving after
        // the panel has left would still be noticed.
        addListener("probe_event", [](NodeUI&, const EventArgs&) { probeHooks().push_back("probe_event"); });
    }
    void initTouchEvent() override { probeHooks().push_back("initTouchEvent"); }
    // The override replaces the base update, so it has to pass the call on before counting it.
    void update(float delta) override {
        NodeUI::update(delta);
        ++updates;
    }
    int updates = 0;
};

// A panel made from a layout file of its own.
struct ProbeFilePanel : NodeUI {
    // Having a fileName makes the panel the root of that layout, instead of a bare node.
    static constexpr std::string_view kModuleName = "NodeUI.ProbeFilePanel";
    static std::string_view fileName() { return "ProbeFilePanel"; }
    void initData() override { probeHooks().push_back("file initData"); }
};

struct PanelTest : test::ProbeSceneTest {
    // Both types must be registered before a test asks for them; an unregistered name yields null
    // and a logged error.
    void enterMakers() override {
        registerPanel<ProbePanel>();
        registerPanel<ProbeFilePanel>();
    }
    // The cast gives null both for a failed creation and for a panel of another type.
    Ref<ProbePanel> makePanel() { return std::dynamic_pointer_cast<ProbePanel>(createPanel("ProbePanel")); }
};

TEST_F(PanelTest, HooksRunOnEnteringTheTreeNotAtCreation) {
    Ref<ProbePanel> panel = makePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(probeHooks(), (std::vector<std::string>{"initData"}));
    // Joining the running scene triggers the remaining hooks, in this order: nodes, then
    // listeners, then touch.
    scene().addChild(*panel);
    EXPECT_EQ(probeHooks(),
              (std::vector<std::string>{"initData", "initNode", "initListener", "initTouchEvent"}));
}

TEST_F(PanelTest, ALayoutNamingThePanelClassMakesAndInitsIt) {
    // The layout files lie among the test fixtures, so the search path has to be added before the
    // layout is loaded.
    host::FileSystem::instance().addSearchPath(test::sourcePath("tests/game/fixtures"), true);
    Ref<Node> root = createFromCSFile("ProbePanelHost");
    EXPECT_TRUE(std::dynamic_pointer_cast<ProbePanel>(root->child("panel")));
    // The loaded root was not added to the scene, so the panel inside it has run initData and
    // nothing more.
    EXPECT_EQ(probeHooks(), (std::vector<std::string>{"initData"}));
}

TEST_F(PanelTest, APanelWithAFileIsItsLayoutsRoot) {
    host::FileSystem::instance().addSearchPath(test::sourcePath("tests/game/fixtures"), true);
    Ref<NodeUI> panel = createPanel("ProbeFilePanel");
    ASSERT_TRUE(std::dynamic_pointer_cast<ProbeFilePanel>(panel));
    // The title is found directly under the panel, which shows that no extra node sits between the
    // panel and its layout.
    EXPECT_NE(panel->getChildByName("title"), nullptr);
    EXPECT_EQ(probeHooks(), (std::vector<std::string>{"file initData"}));
}

TEST_F(PanelTest, UpdatesStartWithTheFirstTimer) {
    Ref<ProbePanel> panel = makePanel();
    scene().addChild(*panel);
    // Being in the tree is not enough to receive updates: these frames pass without a timer and
    // the count stays at zero.
    frames(3);
    EXPECT_EQ(panel->updates, 0);
    int fired = 0;
    panel->setTimer(
        0.05, [&](NodeUI&) { ++fired; }, "tick", 0);
    // Half a second is about 30 frames and ten intervals of 0.05 s; the bounds of 20 and 8 leave
    // room for frame rounding.
    runFor(0.5);
    EXPECT_GT(panel->updates, 20);
    EXPECT_GE(fired, 8);
    panel->removeTimer("tick");
    const int before = fired;
    runFor(0.2);
    EXPECT_EQ(fired, before);
}

TEST_F(PanelTest, ListenersAndTheDateListenerLeaveWithThePanel) {
    Ref<ProbePanel> panel = makePanel();
    scene().addChild(*panel);
    std::vector<std::string> calls;
    panel->addDateListener("onNewDay", [&](NodeUI&, DateManager&) { calls.push_back("first"); });
    // A second listener for the same date event replaces the first, so one onNewDay call records
    // "second" alone. Listeners for other events, such as onNewWeek, are unaffected.
    panel->addDateListener("onNewDay", [&](NodeUI&, DateManager&) { calls.push_back("second"); });
    panel->addDateListener("onNewWeek", [&](NodeUI&, DateManager&) { calls.push_back("week"); });
    DateManager::instance().callEvent("onNewDay");
    DateManager::instance().callEvent("onNewWeek");
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "week"}));
    EventDispatcher::instance().callEvent("probe_event");
    EXPECT_TRUE(saw("probe_event"));

    // Both records are emptied before the panel leaves, so anything found in them afterwards was
    // called too late.
    probeHooks().clear();
    calls.clear();
    // The local Ref keeps the panel alive here, so the silence that follows comes from leaving the
    // tree and not from destruction.
    panel->removeFromParent();
    DateManager::instance().callEvent("onNewDay");
    EventDispatcher::instance().callEvent("probe_event");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(probeHooks().empty());
    // An event name the date manager does not offer is rejected on registration, so a misspelt
    // name fails at once instead of never firing.
    EXPECT_THROW(makePanel()->addDateListener("onNewYear", [](NodeUI&, DateManager&) {}),
                 std::invalid_argument);
}

TEST_F(PanelTest, CheckResultShowsTheCodeOfARefusalOnly) {
    Ref<ProbePanel> panel = makePanel();
    scene().addChild(*panel);
    // A shown code adds one child to the scene, so the child count tells whether a message
    // appeared. Success ignores the code it is given, and a refusal with an empty code shows
    // nothing; only the refusal with "GoldLack" raises the count.
    const int before = scene().getChildrenCount();
    EXPECT_TRUE(panel->checkResult(true, "GoldLack"));
    EXPECT_FALSE(panel->checkResult(false, ""));
    EXPECT_EQ(scene().getChildrenCount(), before);
    EXPECT_FALSE(panel->checkResult(OpResult::refused("GoldLack")).ok);
    EXPECT_EQ(scene().getChildrenCount(), before + 1);
}

TEST_F(PanelTest, APanelAskedByAnUnknownNameIsALoggedError) {
    // An unknown name gives null without throwing, so callers have to test the result. The log
    // names the full module, prefix included.
    EXPECT_EQ(createPanel("Nowhere"), nullptr);
    EXPECT_TRUE(loggedErrorContaining("NodeUI.Nowhere"));
}

}  // namespace
}  // namespace cm

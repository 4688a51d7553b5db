/*
 * Checks the node wrapper against a real host scene graph: creation, tree lookups, transforms,
 * enter and exit hooks, moves between parents, scheduling and cloning. A wrapper and its host node
 * have separate lifetimes, and many checks turn on that gap: removal clears the wrapper's handle
 * at once, while the registry entry lasts until the host object is destroyed, often only at
 * endFrame(). Probe reports hooks and updates to the tests, and NodeTest supplies the log it
 * writes to. Tests that need a node on stage call runScene() first, since the hooks fire only for
 * nodes entering or leaving a running scene.
 */
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/NodeFixture.h"
#include "engine/Visible.h"
#include "host/Node.h"

namespace cm {
namespace {

using test::NodeFixture;

// Records its hooks and updates, and the arguments create handed on.
struct Probe : Node {
    // Shared by all probes and null unless a NodeTest is alive, so note() tests it before writing.
    static inline std::vector<std::string>* log = nullptr;
    static inline int createdWith = 0;

    // Receives the same arguments as init, which lets a test see that creation passes them to both
    // steps.
    static host::Handle createNode(int value, const std::string&) {
        createdWith = value;
        return makeHostNode();
    }
    // Serves creation without arguments, as used by NodeTest::probe(), and pairs with the empty
    // init().
    static host::Handle createNode() { return makeHostNode(); }
    void init() {}
    void init(int value, const std::string& text) { initText = text + std::to_string(value); }

    void onEnter() override {
        Node::onEnter();
        note("enter");
    }
    void onExit() override {
        // Noted before the base call, because the text depends on whether the handle is still set
        // when the hook begins. A handle cleared too early would show up as "exit-dead".
        note(alive() ? "exit" : "exit-dead");
        Node::onExit();
    }
    void update(float delta) override {
        ++updates;
        lastDelta = delta;
    }
    // The name is part of the entry, so a probe has to be named before it enters a scene; probe()
    // takes care of that.
    void note(const std::string& what) {
        if (log) {
            log->push_back(getName() + ":" + what);
        }
    }
    using Node::scheduleHostUpdate;

    std::string initText;
    int updates = 0;
    float lastDelta = 0;
};

struct NodeTest : NodeFixture {
    std::vector<std::string> hooks;
    NodeTest() { Probe::log = &hooks; }
    // Runs before hooks and the NodeFixture base are destroyed. Exit hooks fired while the base
    // tears down the director therefore find a null log and do not write into a dead vector.
    ~NodeTest() override { Probe::log = nullptr; }

    Ref<Probe> probe(const std::string& name) {
        Ref<Probe> p = Node::createAs<Probe>();
        p->setName(name);
        return p;
    }
};

// Both creation steps see (7, "seven"): createNode stores 7, and init builds "seven7" from the
// two. The registry, the handle and castNode must then agree on one wrapper.
TEST_F(NodeTest, CreateMakesTheHostNodeRegistersTheWrapperThenRunsInit) {
    Ref<Probe> p = Node::createAs<Probe>(7, std::string("seven"));
    EXPECT_EQ(Probe::createdWith, 7);
    EXPECT_EQ(p->initText, "seven7");
    ASSERT_TRUE(p->alive());
    EXPECT_EQ(objectRegistry().at(p->handle()), p);
    EXPECT_EQ(p->nodeClass(), &classOf<Probe>());
    EXPECT_TRUE(table.hasScriptID(p->handle()));
    EXPECT_EQ(Node::castNode(p->handle()), p);
    EXPECT_EQ(Node::castNode(host::kNullHandle), nullptr);
}

// The children are made and added on the host side, so their wrappers come into being on lookup.
// Comparing results from different getters shows that each handle keeps a single wrapper.
TEST_F(NodeTest, HostMadeChildrenAreWrappedOnceAsNodes) {
    Ref<Node> parent = Node::create();
    host::Node& a = graph().create<host::Node>();
    host::Node& b = graph().create<host::Node>();
    parent->native()->addChild(a, 0, "a");
    parent->native()->addChild(b, -1, "b");
    b.setTag(9);

    std::vector<Ref<Node>> children = parent->getChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->getName(), "b");  // host order: z -1 first
    EXPECT_EQ(children[1], parent->getChildByName("a"));
    EXPECT_EQ(children[0]->getParent(), children[1]->getParent());
    EXPECT_EQ(children[0]->getParent(), parent);
    EXPECT_EQ(parent->getChildrenNames().at("a"), children[1]);
    EXPECT_EQ(parent->getChildrenCount(), 2);
    EXPECT_EQ(parent->getChildByTag(9), children[0]);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->child("b"), children[0]);
    // child() is the strict lookup and throws, whereas getChildByName() reports the same missing
    // name as null.
    EXPECT_THROW(parent->child("missing"), std::runtime_error);
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
}

TEST_F(NodeTest, DefaultsOfAddChildColourAndAnchorConversion) {
    Ref<Node> parent = Node::create();
    parent->setContentSize(200, 100);
    Ref<Node> child = Node::create();
    child->setLocalZOrder(5);
    // Adding without an order resets the local z order to 0, even though the child was set to 5
    // beforehand.
    parent->addChild(*child);
    EXPECT_EQ(child->native()->localZOrder(), 0);

    Ref<Node> centred = Node::create();
    parent->addChildToCenter(*centred, 2, "mid");
    // Half of the parent's 200 by 100 content size.
    EXPECT_EQ(centred->getPosition(), (XY{100, 50}));
    EXPECT_EQ(centred->getName(), "mid");

    child->setColor(1, 2, 3);
    child->setColor();
    EXPECT_EQ(child->getColor(), Color::WHITE);

    parent->setPosition(10, 20);
    child->setContentSize(40, 60);
    child->setAnchorPoint(0.5, 0.5);
    child->setPosition(30, 30);
    // The anchor sits at the node's position, so the child's size drops out: (10 + 30, 20 + 30) =
    // (40, 50). The inverse call maps that point back to the origin.
    EXPECT_EQ(child->convertToWorldSpaceAR(), (XY{40, 50}));
    EXPECT_EQ(child->convertToNodeSpaceAR(40, 50), (XY{0, 0}));
}

TEST_F(NodeTest, BoundingBoxIsInSceneCoordinatesUnderAMovedScaledParent) {
    Ref<Node> scene = runScene();
    Ref<Node> parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    scene->addChild(*parent);
    Ref<Node> child = Node::create();
    child->setContentSize(10, 20);
    child->setPosition(5, 5);
    parent->addChild(*child);
    // The parent's scale applies to the child's offset as well as its size: x = 100 + 5 * 2 = 110,
    // y = 200 + 5 * 2 = 210, and 10 by 20 becomes 20 by 40.
    const Rect box = child->getBoundingBox();
    EXPECT_FLOAT_EQ(box.x, 110);
    EXPECT_FLOAT_EQ(box.y, 210);
    EXPECT_FLOAT_EQ(box.width, 20);
    EXPECT_FLOAT_EQ(box.height, 40);
    EXPECT_DOUBLE_EQ(child->getWorldScale(), 2);
}

TEST_F(NodeTest, TransformOperationsKeepTheirConventions) {
    Ref<Node> n = Node::create();
    // Angle and rotation have opposite signs, so an angle of 30 is stored as a rotation of -30.
    n->setAngle(30);
    EXPECT_DOUBLE_EQ(n->getRotation(), -30);
    EXPECT_DOUBLE_EQ(n->getAngle(), 30);
    n->setScale(2, 3);
    // With unequal axes getScale() returns the x value; y has to be asked for separately.
    EXPECT_DOUBLE_EQ(n->getScale(), 2);
    EXPECT_DOUBLE_EQ(n->getScaleY(), 3);
    n->setPosition(1, 2);
    // A single argument moves x only. The two calls take (1, 2) to (4, 2) and then to (4, 6).
    n->addPosition(3);
    n->addPosition(0, 4);
    EXPECT_EQ(n->getPosition(), (XY{4, 6}));
    n->setContentSize(10, 20);
    n->setContentWidth(30);
    EXPECT_EQ(n->getContentSize(), Size(30, 20));
}

TEST_F(NodeTest, ApplyAnchorPointKeepsTheNodeInPlaceUnderRotationAndScale) {
    Ref<Node> parent = Node::create();
    Ref<Node> n = Node::create();
    parent->addChild(*n);
    n->setContentSize(40, 20);
    n->setPosition(50, 60);
    n->setRotation(30);
    n->setScale(1.5, 2);
    // The corner opposite the origin is measured before and after. A plain anchor change would
    // shift it, so applyAnchorPoint() has to compensate through the position, with rotation and
    // the unequal scale included.
    const XY corner = n->convertToWorldSpace(40, 20);
    n->applyAnchorPoint(1, 0.25);
    EXPECT_EQ(n->getAnchorPoint(), Vec(1, 0.25));
    const XY after = n->convertToWorldSpace(40, 20);
    EXPECT_NEAR(after.x, corner.x, 1e-3);
    EXPECT_NEAR(after.y, corner.y, 1e-3);
}

TEST_F(NodeTest, EnterAndExitHooksComeFromTheHostOnEveryEntry) {
    Ref<Node> scene = runScene();
    Ref<Probe> p = probe("p");
    scene->addChild(*p);
    EXPECT_TRUE(p->isRunning());
    Ref<Node> holder = Node::create();
    scene->addChild(*holder);
    // Both parents are on stage, yet the move still counts as leaving and entering, which gives
    // the second exit and enter pair.
    p->switchParent(*holder);
    EXPECT_EQ(hooks, (std::vector<std::string>{"p:enter", "p:exit", "p:enter"}));
}

// Follows one wrapper through three states: on stage, removed but with its host node retained, and
// destroyed. In the middle state the handle is null while the table and the registry still know
// the old handle, which is why it is saved in h.
TEST_F(NodeTest, RemovedWrapperIsDeadAtOnceAndMappedUntilTheGarbageNotice) {
    Ref<Node> scene = runScene();
    Ref<Probe> p = probe("p");
    scene->addChild(*p);
    const host::Handle h = p->handle();
    p->retain();  // the host node outlives the removal
    p->removeFromParent();
    EXPECT_EQ(hooks.back(), "p:exit");  // while the handle was still set
    EXPECT_FALSE(p->alive());
    EXPECT_TRUE(table.contains(h));
    EXPECT_EQ(objectRegistry().at(h), p);

    // A dead wrapper reaches no host node: setters do nothing, getters give defaults.
    p->setPosition(5, 5);
    EXPECT_EQ(p->getPosition(), (XY{0, 0}));
    EXPECT_EQ(p->getParent(), nullptr);
    // A second removal must be harmless, since the wrapper no longer has a handle.
    p->removeFromParent();
    scene->addChild(*p);
    EXPECT_TRUE(loggedErrorContaining("addChild: the child node is gone"));
    EXPECT_EQ(scene->getChildrenCount(), 0);

    // Drops the reference taken by retain(). After the frame end the host object is gone, and its
    // garbage notice erases the registry entry.
    table.release(h);
    endFrame();
    EXPECT_FALSE(table.contains(h));
    EXPECT_EQ(objectRegistry().count(h), 0u);
}

// Unlike removeFromParent(), removing from the parent's side does not clear the child's handle.
// The child stays usable while it is retained and goes dead once its host node is destroyed.
TEST_F(NodeTest, RemoveAllChildrenLeavesTheChildrenTheirHandlesUntilTheirNotices) {
    Ref<Node> parent = Node::create();
    Ref<Node> a = Node::create();
    a->retain();
    parent->addChild(*a);
    parent->removeAllChildren();
    EXPECT_TRUE(a->alive());
    EXPECT_EQ(parent->getChildrenCount(), 0);
    a->release();
    endFrame();
    EXPECT_FALSE(a->alive());
}

// Builds a two-level subtree, inner under mover, on stage. Both nodes are scheduled on one list
// and hold one action each, so a move can be checked for the whole subtree and not just its top.
struct SwitchParentTest : NodeTest {
    Ref<Node> scene = runScene();
    Ref<Node> from = Node::create();
    Ref<Node> to = Node::create();
    // Never added to the scene, so a move under it takes the subtree off stage.
    Ref<Node> offStage = Node::create();
    Ref<Probe> mover = probe("mover");
    Ref<Probe> inner = probe("inner");
    // Declared last and therefore destroyed first, possibly with both probes still scheduled on
    // it. AGoneListIsNeverTouchedAgain covers that order.
    UpdateList list;

    SwitchParentTest() {
        scene->addChild(*from);
        scene->addChild(*to);
        from->addChild(*mover, 3, "kept");
        mover->addChild(*inner);
        for (Probe* p : {mover.get(), inner.get()}) {
            p->scheduleUpdate(&list);
            // The reference that comes with make() passes to _actions, so the node is the sole
            // holder and the retain count is 1.
            p->_actions.push_back(table.make<host::HostObject>("Action"));
        }
    }
    // A retain count of exactly 1 shows that the move neither released the action nor retained it
    // a second time.
    bool keepsListAndAction(const Probe& p) const {
        return p.scheduledList() == &list && list.contains(p) && p._actions.size() == 1 &&
               table.retainCount(p._actions[0]) == 1;
    }
};

TEST_F(SwitchParentTest, AMoveOnStageKeepsWrapperListsAndRetainedActionsOfTheSubtree) {
    const host::Handle h = mover->handle();
    // The move keeps the handle and the name "kept", but the z order falls from 3 back to the
    // default 0.
    mover->switchParent(*to);
    EXPECT_EQ(mover->handle(), h);
    EXPECT_EQ(mover->getParent(), to);
    EXPECT_EQ(mover->getName(), "kept");
    EXPECT_EQ(mover->native()->localZOrder(), 0);
    EXPECT_TRUE(keepsListAndAction(*mover));
    EXPECT_TRUE(keepsListAndAction(*inner));
    // Runs any deferred destruction; the wrapper staying alive shows that the move did not leave
    // the host node without a holder.
    endFrame();
    EXPECT_TRUE(mover->alive());

    // Inner is a child of mover, so this would make a cycle. The call is refused with a logged
    // error and the old parent stays.
    mover->switchParent(*inner);
    EXPECT_TRUE(loggedErrorContaining("cannot move under itself"));
    EXPECT_EQ(mover->getParent(), to);
}

// The host nodes survive under the new parent, but leaving the stage empties both nodes' schedules
// and actions, the same as a removal would.
TEST_F(SwitchParentTest, AMoveOffStageDropsThemAsALeavingNodeDoes) {
    mover->switchParent(*offStage);
    EXPECT_TRUE(mover->alive());
    EXPECT_FALSE(mover->isRunning());
    for (const Probe* p : {mover.get(), inner.get()}) {
        EXPECT_EQ(p->scheduledList(), nullptr);
        EXPECT_TRUE(p->_actions.empty());
    }
    EXPECT_EQ(list.size(), 0u);
}

// Scheduling twice on one list adds no second entry, and scheduling on another list takes the node
// off the first. Unscheduling twice is allowed.
TEST_F(NodeTest, ScheduleUpdateKeepsOneEntryInOneListAtATime) {
    Ref<Probe> p = probe("p");
    UpdateList first, second;
    EXPECT_TRUE(p->scheduleUpdate(&first));
    EXPECT_TRUE(p->scheduleUpdate(&first));
    EXPECT_EQ(first.size(), 1u);
    EXPECT_TRUE(p->scheduleUpdate(&second));
    EXPECT_EQ(first.size(), 0u);
    EXPECT_EQ(second.size(), 1u);
    second.update(0.25f);
    EXPECT_EQ(p->updates, 1);
    EXPECT_FLOAT_EQ(p->lastDelta, 0.25f);
    p->unscheduleUpdate();
    p->unscheduleUpdate();
    EXPECT_EQ(second.size(), 0u);
    EXPECT_EQ(p->scheduledList(), nullptr);
}

TEST_F(NodeTest, WithoutAnOwnerTheRunningScenesListIsUsedWhenThereIsOne) {
    Ref<Probe> p = probe("p");
    EXPECT_FALSE(p->scheduleUpdate());
    EXPECT_TRUE(loggedErrorContaining("no running scene's update list"));
    UpdateList sceneList;
    // The source refers to a local list; the fixture's destructor clears it before it destroys the
    // director.
    Node::setSceneUpdateListSource([&] { return &sceneList; });
    EXPECT_TRUE(p->scheduleUpdate());
    EXPECT_TRUE(sceneList.contains(*p));
}

TEST_F(NodeTest, LeavingTheSceneTakesTheNodeOffItsListUntilScheduledAgain) {
    Ref<Node> scene = runScene();
    Ref<Probe> p = probe("p");
    scene->addChild(*p);
    UpdateList list;
    p->scheduleUpdate(&list);
    const host::Handle action = table.make<host::HostObject>("Action");
    p->_actions.push_back(action);
    // Keeps the host node alive through the removal, so the changes below come from leaving the
    // scene and not from destruction. The release() at the end balances it.
    p->retain();
    p->removeFromParent(false);
    EXPECT_FALSE(list.contains(*p));
    EXPECT_TRUE(p->_actions.empty());
    // The node held the only reference, so the count drops from 1 to 0.
    EXPECT_EQ(table.retainCount(action), 0);
    p->release();
}

TEST_F(NodeTest, AGoneListIsNeverTouchedAgain) {
    Ref<Node> scene = runScene();
    Ref<Probe> p = probe("p");
    scene->addChild(*p);
    auto list = std::make_unique<UpdateList>();
    p->scheduleUpdate(list.get());
    list.reset();  // a scene dropped its list while the node was in it
    // The list's destruction clears the node's link to it. Without that, the exit hook below would
    // try to unschedule from freed memory.
    EXPECT_EQ(p->scheduledList(), nullptr);
    p->removeFromParent();  // onExit, then the garbage notice
    EXPECT_EQ(p->schedule(), nullptr);
}

// The request made before the node enters is remembered: no update arrives off stage, the first
// one comes after addChild(), and pause() holds the count at 1.
TEST_F(NodeTest, HostUpdatesReachTheWrapperOnlyWhileRunning) {
    Ref<Node> scene = runScene();
    Ref<Probe> p = probe("p");
    p->scheduleHostUpdate();
    graph().update(0.5f);
    EXPECT_EQ(p->updates, 0);
    scene->addChild(*p);
    graph().update(0.5f);
    EXPECT_EQ(p->updates, 1);
    p->pause();
    graph().update(0.5f);
    EXPECT_EQ(p->updates, 1);
}

// Takes itself out of the tree from inside its own update, then goes on using itself.
struct SelfRemover : Node {
    void update(float) override {
        // This clears the handle and drops the parent's hold while update() is still on the stack.
        // The next two lines touch the object itself, so something must keep it alive until the
        // frame end.
        removeFromParent();
        setPosition(1, 1);
        stillHere = !alive();
    }
    using Node::scheduleHostUpdate;
    bool stillHere = false;
};

TEST_F(NodeTest, ANodeRemovingItselfInItsUpdateIsFreedAtTheFrameEnd) {
    Ref<Node> scene = runScene();
    std::weak_ptr<SelfRemover> weak;
    host::Handle h;
    {
        Ref<SelfRemover> n = Node::createAs<SelfRemover>();
        scene->addChild(*n);
        n->scheduleHostUpdate();
        // A weak pointer observes the wrapper's lifetime without prolonging it; the local strong
        // reference ends with this block.
        weak = n;
        h = n->handle();
    }
    endFrame();  // now the parent and the registry are its only holders
    graph().update(0.1f);
    // Still present after its own update, with the host node only marked for destruction. The next
    // endFrame() frees both.
    ASSERT_FALSE(weak.expired());
    EXPECT_TRUE(weak.lock()->stillHere);
    EXPECT_TRUE(table.isDestroyPending(h));
    endFrame();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(table.contains(h));
}

TEST_F(NodeTest, FitScreenSizesASceneRootAndScalesAnyOtherNode) {
    initVisible({0, 0, 443.08, 960, 1080, 2340, 2.4375, 2.4375, 540, 960, 443.08, 960});
    Ref<Node> root = Node::create();
    root->setName("Scene");
    int layoutPasses = 0;
    Node::setLayoutPass([&](Node& n) { layoutPasses += n.getName() == "Scene"; });
    // The name "Scene" selects the root treatment: the content size becomes the visible 443.08 by
    // 960, the scale stays 1 and one layout pass runs.
    root->fitScreen();
    EXPECT_NEAR(root->getContentSize().width, 443.08, 1e-3);
    EXPECT_EQ(root->getContentSize().height, 960);
    EXPECT_EQ(root->getScale(), 1);
    EXPECT_EQ(layoutPasses, 1);
    // The pass captures a local counter by reference, so it has to be removed before the test
    // returns.
    Node::setLayoutPass(nullptr);

    struct Case {
        std::optional<std::string_view> mode;
        double scale;
    };
    // Other nodes are scaled and keep their content size of 100 by 100. No mode and "width" both
    // leave the scale at 1.
    for (const Case& c : {Case{std::nullopt, 1.0}, Case{"fitMix", 0.7385}, Case{"fitMid", 0.8921},
                          Case{"fitScaleX", 0.8205}, Case{"width", 1.0}}) {
        Ref<Node> panel = Node::create();
        panel->setContentSize(100, 100);
        panel->fitScreen(c.mode);
        EXPECT_NEAR(panel->getScale(), c.scale, 1e-4) << c.mode.value_or("none");
        EXPECT_EQ(panel->getContentSize(), Size(100, 100));
    }
    // The visible metrics outlive this test, so they are set to plain 540 by 960 values for the
    // tests that follow.
    initVisible({0, 0, 540, 960, 540, 960, 1, 1, 540, 960, 540, 960});
}

TEST_F(NodeTest, DisplayOperations) {
    Ref<Node> n = Node::create();
    Ref<Node> selected = Node::create();
    Ref<Node> other = Node::create();
    n->addChild(*selected, 0, "selected");
    n->addChild(*other);
    n->setSelected(false);
    EXPECT_FALSE(n->m_isSelected);
    EXPECT_FALSE(selected->isVisible());
    n->setSelected(true);
    EXPECT_TRUE(selected->isVisible());
    EXPECT_TRUE(n->m_isSelected);
    // This node has no child named "selected", so the call logs an error and does not throw.
    other->setSelected(true);
    EXPECT_TRUE(loggedErrorContaining("no child named \"selected\""));

    n->setChildrenVisible(false);
    EXPECT_FALSE(selected->isVisible());
    EXPECT_FALSE(other->isVisible());
    n->setVisible(false);
    other->setVisible(true);
    // The node's own flag is on, but its parent is hidden, and isRootVisible() takes the ancestors
    // into account.
    EXPECT_FALSE(other->isRootVisible());

    // Opacity is clamped to 0..255, not wrapped: 300 becomes 255 and -4 becomes 0.
    n->setOpacity(300);
    EXPECT_EQ(n->getOpacity(), 255);
    n->setOpacity(-4);
    EXPECT_EQ(n->getOpacity(), 0);

    n->setColorHex("#c05f28");
    // The hex pairs c0, 5f and 28 are 192, 95 and 40; alpha is filled in as 255.
    EXPECT_EQ(n->getColor(), Color(192, 95, 40, 255));
    n->setColorByID("K6");
    EXPECT_EQ(n->getColor(), Color(0, 191, 255, 255));
    n->setColorByID(0);
    EXPECT_EQ(n->getColor(), Color::WHITE);
    // An unknown id and a malformed hex string throw different types, and neither changes the
    // colour already set.
    EXPECT_THROW(n->setColorByID("K7"), std::out_of_range);
    EXPECT_THROW(n->setColorHex("red"), std::invalid_argument);
    EXPECT_EQ(n->getColor(), Color::WHITE);
}

TEST_F(NodeTest, CloneCopiesAPlainNodeWithTheSameClassAndNoInit) {
    Ref<Probe> p = Node::createAs<Probe>(1, std::string("x"));
    p->setName("src");
    p->setPosition(3, 4);
    p->setOpacity(100);
    Ref<Node> copy = p->clone();
    ASSERT_TRUE(copy);
    Ref<Probe> probeCopy = std::dynamic_pointer_cast<Probe>(copy);
    ASSERT_TRUE(probeCopy);
    // The source ran init with "x" and 1 and so holds "x1". The empty text shows that the copy was
    // made without init and that wrapper fields are not carried over.
    EXPECT_EQ(probeCopy->initText, "");
    EXPECT_NE(copy->handle(), p->handle());
    EXPECT_EQ(copy->getName(), "src");
    EXPECT_EQ(copy->getPosition(), (XY{3, 4}));
    EXPECT_EQ(copy->getOpacity(), 100);
}

}  // namespace
}  // namespace cm

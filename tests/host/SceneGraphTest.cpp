/*
 * Checks the node tree by building small graphs in a fixture and comparing them with results
 * worked out by hand. The first tests cover geometry, the next ones child order, lookup and
 * cascading colour, and the last group running state, notices and lifetime. That last group shares
 * a fixture that records enter and exit events and garbage notices. Many of its checks turn on the
 * end of the frame: a new node is held by the frame pool until endFrame, and after that it needs a
 * parent, a place as a scene or a retain to stay alive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/DrawList.h"
#include "host/Scene.h"
#include "host/SceneGraph.h"
#include "support/HostFixture.h"

namespace cm::host {
namespace {

using testing::HostFixture;

// The tolerance absorbs the rounding that sines, cosines and chained float products bring in.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

void expectNear(Rect2 actual, Rect2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// ---- Transforms

struct TransformCase {
    // Shown by SCOPED_TRACE, so a failure names its case.
    const char* what;
    std::function<void(Node&)> setup;
    // A point measured from the lower-left corner of the content, and below it the place where
    // that point must land. The nodes have no parent, so world space is also the space of their
    // position.
    Vec2 local;
    Vec2 world;
};

TEST_F(HostFixture, LocalTransformPlacesContentPoints) {
    const TransformCase cases[] = {
        {"position only",
         [](Node& n) {
             n.setPosition({10, 20});
         },
         {0, 0},
         {10, 20}},
        {"anchor centres the content on the position",
         [](Node& n) {
             n.setPosition({10, 20});
             // The anchor lies at half of 100 by 50, which is (50, 25), so the corner lands at (10
             // - 50, 20 - 25) = (-40, -5).
             n.setAnchorPoint({0.5f, 0.5f});
         },
         {0, 0},
         {-40, -5}},
        {"scale about the anchor",
         [](Node& n) {
             n.setPosition({10, 20});
             n.setAnchorPoint({0.5f, 0.5f});
             // Scaling doubles the distance from the corner to the anchor to (100, 50), and the
             // corner lands at (10 - 100, 20 - 50) = (-90, -30).
             n.setScale(2);
         },
         {0, 0},
         {-90, -30}},
        {"rotation turns clockwise", [](Node& n) { n.setRotation(90); }, {10, 0}, {0, -10}},
        {"rotation turns about the anchor",
         [](Node& n) {
             n.setAnchorPoint({0.5f, 0.5f});
             // The point (100, 25) is (50, 0) away from the anchor. A clockwise quarter turn makes
             // that (0, -50), and the anchor itself sits at the origin.
             n.setRotation(90);
         },
         {100, 25},
         {0, -50}},
        {"skew in x shears by y", [](Node& n) { n.setSkewX(45); }, {0, 10}, {10, 10}},
        {"skew in y shears by x", [](Node& n) { n.setSkewY(45); }, {10, 0}, {10, 10}},
        {"negative scale mirrors", [](Node& n) { n.setScaleX(-1); }, {10, 0}, {-10, 0}},
        {"ignored anchor: the position names the lower-left corner",
         [](Node& n) {
             n.setPosition({10, 20});
             n.setAnchorPoint({0.5f, 0.5f});
             n.setIgnoreAnchorPointForPosition(true);
         },
         {0, 0},
         {10, 20}},
        {"ignored anchor still turns about the anchor",
         [](Node& n) {
             n.setAnchorPoint({0.5f, 0.5f});
             n.setIgnoreAnchorPointForPosition(true);
             // The corner is (-50, -25) from the anchor, which turns into (-25, 50). The anchor
             // now stays at (50, 25) instead of moving to the position, giving (25, 75).
             n.setRotation(90);
         },
         {0, 0},
         {25, 75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh node for each case, so no setting carries over from the one before.
        Node& n = graph.create<Node>();
        n.setContentSize({100, 50});
        c.setup(n);
        expectNear(n.convertToWorldSpace(c.local), c.world);
        // The same pair read backwards checks the inverse transform.
        expectNear(n.convertToNodeSpace(c.world), c.local);
    }
}

TEST_F(HostFixture, NestedTransformsComposeAndInvert) {
    Node& parent = graph.create<Node>();
    parent.setPosition({100, 100});
    parent.setScale(2);
    parent.setRotation(30);
    Node& child = graph.create<Node>();
    child.setPosition({10, 10});
    child.setContentSize({40, 20});
    child.setAnchorPoint({0.5f, 0.5f});
    child.setRotation(-75);
    parent.addChild(child);

    // Without rotation the chain is simple to check by hand.
    parent.setRotation(0);
    child.setRotation(0);
    // The point (20, 10) is the child's anchor, so it lies at the child's position (10, 10) in the
    // parent. Scaled by 2 and moved by 100 it becomes (120, 120).
    expectNear(child.convertToWorldSpace({20, 10}), {120, 120});
    // The AR variants measure from the anchor, so the zero vector names the same point as (20, 10)
    // above.
    expectNear(child.convertToWorldSpaceAR({}), {120, 120});
    expectNear(child.convertToNodeSpaceAR({120, 120}), {0, 0});

    parent.setRotation(30);
    child.setRotation(-75);
    // Two opposite corners and a point outside the content. With both rotations set, the round
    // trip is checked instead of values worked out by hand.
    for (Vec2 p : {Vec2{0, 0}, Vec2{40, 20}, Vec2{-7, 13}}) {
        expectNear(child.convertToNodeSpace(child.convertToWorldSpace(p)), p);
    }
    // A changed ancestor moves the child's world points at once.
    const Vec2 before = child.convertToWorldSpace({0, 0});
    parent.setPosition({0, 0});
    // The parent's position is added last, after its rotation and scale, so moving it by (-100,
    // -100) shifts the world point by just that.
    expectNear(child.convertToWorldSpace({0, 0}), {before.x - 100, before.y - 100});
}

TEST_F(HostFixture, BoundingBoxesInParentAndWorldSpace) {
    Node& parent = graph.create<Node>();
    parent.setPosition({100, 100});
    parent.setScale(2);
    Node& child = graph.create<Node>();
    child.setContentSize({100, 50});
    child.setAnchorPoint({0.5f, 0.5f});
    child.setRotation(90);
    parent.addChild(child);

    // A quarter turn swaps the sides to 50 by 100, and the centred anchor puts the box half of
    // each to the left of and below the origin.
    expectNear(child.boundingBox(), {-25, -50, 50, 100});
    // The parent doubles the box and adds 100: x is -25 * 2 + 100 = 50, y is -50 * 2 + 100 = 0.
    expectNear(child.worldBoundingBox(), {50, 0, 100, 200});
    child.setScale(0.5f, 3);
    // Scales multiply axis by axis, 0.5 * 2 and 3 * 2. The child's quarter turn does not swap
    // them.
    expectNear(child.worldScale(), {1, 6});
    child.setScale(1);
    // A zero scale collapses the box and cannot be inverted: points map back to themselves, no NaN.
    parent.setScale(0);
    // The box has no size left and sits at the parent's position.
    expectNear(child.worldBoundingBox(), {100, 100, 0, 0});
    expectNear(child.convertToNodeSpace({3, 4}), {3, 4});
}

// ---- Tree and order

std::vector<std::string> names(const Node& parent) {
    std::vector<std::string> out;
    for (const Node* c : parent.children()) {
        out.push_back(c->name());
    }
    return out;
}

TEST_F(HostFixture, ChildrenOrderByLocalZThenArrival) {
    Node& parent = graph.create<Node>();
    for (auto [name, z] : {std::pair{"a", 0}, {"b", -1}, {"c", 0}, {"d", 1}}) {
        parent.addChild(graph.create<Node>(), z, name);
    }
    // The z of -1 puts b first and the z of 1 puts d last, while a and c tie at 0 and stay in
    // order of arrival.
    EXPECT_EQ(names(parent), (std::vector<std::string>{"b", "a", "c", "d"}));

    Node& a = *parent.childByName("a");
    a.setLocalZOrder(0);  // unchanged: keeps its place
    EXPECT_EQ(names(parent), (std::vector<std::string>{"b", "a", "c", "d"}));
    a.setLocalZOrder(1);  // a change makes it the latest of its z
    EXPECT_EQ(names(parent), (std::vector<std::string>{"b", "c", "d", "a"}));
}

TEST_F(HostFixture, ChildLookupByNameAndTag) {
    Node& parent = graph.create<Node>();
    Node& first = graph.create<Node>();
    Node& second = graph.create<Node>();
    first.setTag(7);
    second.setTag(7);
    // Both children share a name and a tag, and the later one gets the lower z. A lookup that went
    // by arrival would return the first and fail the checks below.
    parent.addChild(first, 0, "same");
    parent.addChild(second, -1, "same");
    EXPECT_EQ(parent.childByName("same"), &second);  // first in drawing order
    EXPECT_EQ(parent.childByTag(7), &second);
    EXPECT_EQ(parent.childByName("none"), nullptr);
    EXPECT_EQ(parent.childByTag(-5), nullptr);
    EXPECT_EQ(first.parent(), &parent);
}

TEST_F(HostFixture, AddingANodeTwiceOrUnderItselfIsRefused) {
    Node& a = graph.create<Node>();
    Node& b = graph.create<Node>();
    Node& other = graph.create<Node>();
    a.addChild(b);
    EXPECT_THROW(other.addChild(b), std::logic_error);
    // Here a would become a descendant of its own child, which would close the tree into a loop.
    EXPECT_THROW(b.addChild(a), std::logic_error);
    EXPECT_THROW(a.addChild(a), std::logic_error);
    // The refused calls must leave the existing link as it was.
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(a.childCount(), 1u);
}

TEST_F(HostFixture, CascadingOpacityAndColour) {
    Node& root = graph.create<Node>();
    Node& mid = graph.create<Node>();
    Node& leaf = graph.create<Node>();
    root.addChild(mid);
    mid.addChild(leaf);
    root.setOpacity(128);
    root.setColor({255, 0, 128});
    mid.setOpacity(255);
    leaf.setOpacity(128);
    leaf.setColor({128, 255, 255});

    struct Case {
        bool rootCascades, midCascades;
        uint8_t leafOpacity;
        Color3B leafColor;
    };
    // With both flags on, opacity is 128 * 255 / 255 * 128 / 255, about 64. Colour multiplies by
    // channel in the same way: red 128 * 255 / 255 = 128, green 255 * 0 = 0, blue 255 * 128 / 255
    // = 128.
    const Case cases[] = {
        {false, false, 128, {128, 255, 255}},
        {true, false, 128, {128, 255, 255}},  // cascading stops at a node that does not pass it on
        {false, true, 128, {128, 255, 255}},  // mid is opaque and white
        {true, true, 64, {128, 0, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rootCascades << c.midCascades);
        root.setCascadeOpacityEnabled(c.rootCascades);
        root.setCascadeColorEnabled(c.rootCascades);
        mid.setCascadeOpacityEnabled(c.midCascades);
        mid.setCascadeColorEnabled(c.midCascades);
        // Only the flags changed since the last round, so changing a flag alone must update what
        // the leaf displays.
        EXPECT_EQ(leaf.displayedOpacity(), c.leafOpacity);
        EXPECT_EQ(leaf.displayedColor(), c.leafColor);
    }
    mid.setVisible(false);
    // The leaf was not hidden itself. The answer also depends on its ancestors, and a hidden node
    // does not affect those above it.
    EXPECT_FALSE(leaf.isRootVisible());
    EXPECT_TRUE(root.isRootVisible());
}

// ---- Running, notices and lifetime

struct LifecycleTest : HostFixture {
    // One entry for each notice, such as "enter A", in the order of the calls.
    std::vector<std::string> events;
    std::vector<Handle> garbage;

    LifecycleTest() {
        graph.setNodeEventHandler([this](Handle h, NodeEvent e) {
            // Reading the name needs the node to be still in the table, so an exit notice has to
            // come before the node is freed.
            events.push_back((e == NodeEvent::Enter ? "enter " : "exit ") + graph.node(h)->name());
        });
        table.setGarbageNotice([this](Handle h) { garbage.push_back(h); });
    }
    // Both handlers write to vectors of this class, which die before the base fixture with its
    // table and graph. Unless they are cleared here, tearing down the base could call into dead
    // members.
    ~LifecycleTest() override {
        table.setGarbageNotice(nullptr);
        graph.setNodeEventHandler(nullptr);
    }

    // A node with a wrapper, so it gets notices.
    Node& made(const std::string& name) {
        Node& n = graph.create<Node>();
        n.setName(name);
        table.initScriptID(n.handle());
        return n;
    }
    Scene& scene(const std::string& name) {
        Scene& s = graph.create<Scene>();
        s.setName(name);
        table.initScriptID(s.handle());
        return s;
    }
};

TEST_F(LifecycleTest, EnterAndExitReachTheWholeSubtreeInOrder) {
    Scene& s = scene("S");
    Node& a = made("A");
    Node& b = made("B");
    s.addChild(a);
    a.addChild(b);
    graph.runWithScene(s);
    // Entering runs from the leaves up, so a parent hears of it when its children are already
    // running.
    EXPECT_EQ(events, (std::vector<std::string>{"enter B", "enter A", "enter S"}));
    EXPECT_TRUE(b.isRunning());

    events.clear();
    // The new parent is running, so C enters as part of addChild.
    b.addChild(made("C"));
    EXPECT_EQ(events, (std::vector<std::string>{"enter C"}));

    events.clear();
    const Handle ha = a.handle();
    a.removeFromParent();
    // Leaving runs the other way, from the removed node down.
    EXPECT_EQ(events, (std::vector<std::string>{"exit A", "exit B", "exit C"}));
    EXPECT_FALSE(b.isRunning());
    // The frame pool still holds A; at the end of the frame A and its subtree go, with notices.
    EXPECT_TRUE(table.contains(ha));
    graph.endFrame();
    EXPECT_FALSE(table.contains(ha));
    // A, B and C have a wrapper each, and the scene S stays.
    EXPECT_EQ(garbage.size(), 3u);
    EXPECT_EQ(graph.runningScene(), &s);
}

TEST_F(LifecycleTest, NodesWithoutAWrapperGetNoNotices) {
    Scene& s = scene("S");
    Node& plain = graph.create<Node>();
    s.addChild(plain);
    graph.runWithScene(s);
    // A missing wrapper silences the notice only; the node still runs.
    EXPECT_EQ(events, (std::vector<std::string>{"enter S"}));
    EXPECT_TRUE(plain.isRunning());
}

TEST_F(LifecycleTest, AHookThatRemovesNodesDefersTheirDestruction) {
    Scene& s = scene("S");
    Node& a = made("A");
    Node& b = made("B");
    s.addChild(a);
    s.addChild(b);
    graph.runWithScene(s);
    // Empties the frame pool, so that the scene alone holds a and b. Otherwise removing b could
    // not free it at once.
    graph.endFrame();
    // B's exit takes A out as well; both are freed only after the hook, at the end of the frame.
    graph.setNodeEventHandler([&](Handle h, NodeEvent e) {
        if (e == NodeEvent::Exit && h == b.handle()) {
            // The nested exit of a calls this hook again, but with another handle, so it does not
            // recurse further.
            a.removeFromParent();
            EXPECT_TRUE(table.contains(a.handle()));
        }
    });
    // Copied beforehand, because the reference to b is no longer usable once the node is freed.
    const Handle ha = a.handle(), hb = b.handle();
    b.removeFromParent();
    EXPECT_EQ(s.childCount(), 0u);
    EXPECT_FALSE(table.contains(hb));  // removed outside any callback: freed at once
    EXPECT_TRUE(table.contains(ha));
    // The request to free a came from inside the hook, so it waits, while b was let go after its
    // hook had returned.
    EXPECT_TRUE(table.isDestroyPending(ha));
    graph.endFrame();
    EXPECT_FALSE(table.contains(ha));
}

TEST_F(LifecycleTest, ANodeThatRemovesItselfInItsOwnExitLeavesOnce) {
    Scene& s = scene("S");
    Node& a = made("A");
    a.addChild(made("B"));
    s.addChild(a);
    graph.runWithScene(s);
    graph.setNodeEventHandler([&](Handle h, NodeEvent e) {
        events.push_back((e == NodeEvent::Enter ? "enter " : "exit ") + graph.node(h)->name());
        if (e == NodeEvent::Exit && h == a.handle()) {
            // Starts a second removal while the first is still under way. Each node must still
            // exit once and leave the child list once.
            a.removeFromParent();
        }
    });
    events.clear();
    a.removeFromParent();
    EXPECT_EQ(events, (std::vector<std::string>{"exit A", "exit B"}));
    // No frame has ended, so the pool still holds a and it can be read after its removal.
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_FALSE(a.isRunning());
    EXPECT_EQ(s.childCount(), 0u);
}

TEST_F(LifecycleTest, AThrowingHookIsLoggedAndTheTreeStaysConsistent) {
    Scene& s = scene("S");
    Node& a = made("A");
    Node& b = made("B");
    s.addChild(a);
    s.addChild(b);
    graph.setNodeEventHandler([&](Handle h, NodeEvent) {
        if (h == a.handle()) {
            throw std::runtime_error("boom");
        }
    });
    // The exception from A's enter hook must not reach this call, nor stop B and the scene from
    // entering.
    graph.runWithScene(s);
    EXPECT_TRUE(a.isRunning());
    EXPECT_TRUE(b.isRunning());
    EXPECT_TRUE(loggedErrorContaining("boom"));
}

TEST_F(LifecycleTest, ReplacingTheSceneWaitsForTheNextFrame) {
    Scene& first = scene("first");
    Scene& second = scene("second");
    graph.runWithScene(first);
    const Handle h1 = first.handle();
    // With a scene already running, another one has to come in through replaceScene.
    EXPECT_THROW(graph.runWithScene(second), std::logic_error);

    graph.replaceScene(second);
    EXPECT_EQ(graph.runningScene(), &first);
    graph.endFrame();  // the pool lets go; the pending replacement keeps `second`
    ASSERT_TRUE(table.contains(second.handle()));
    events.clear();
    graph.beginFrame();
    // The swap happens in beginFrame, and the old scene leaves before the new one enters.
    EXPECT_EQ(events, (std::vector<std::string>{"exit first", "enter second"}));
    EXPECT_EQ(graph.runningScene(), &second);
    graph.endFrame();
    EXPECT_FALSE(table.contains(h1));

    // The stack holds a single scene, so popping it leaves nothing running once the next frame
    // begins.
    graph.popScene();
    graph.beginFrame();
    EXPECT_FALSE(graph.hasRunningScene());
}

TEST_F(LifecycleTest, UnparentedNodesLastTheFrameUnlessRetained) {
    Node& loose = graph.create<Node>();
    Node& kept = graph.create<Node>();
    Node& parent = graph.create<Node>();
    Node& child = graph.create<Node>();
    parent.addChild(child);
    table.retain(kept.handle());
    table.retain(parent.handle());
    // Handles are taken while the nodes live, since the references to the freed ones must not be
    // used after the frame ends.
    const Handle hl = loose.handle(), hk = kept.handle(), hc = child.handle();
    graph.endFrame();
    EXPECT_FALSE(table.contains(hl));
    EXPECT_TRUE(table.contains(hk));
    // The child was not retained itself; its retained parent keeps it alive.
    EXPECT_TRUE(table.contains(hc));
    // Freeing the parent frees the child it held.
    table.release(parent.handle());
    EXPECT_FALSE(table.contains(hc));
}

TEST_F(LifecycleTest, ANodeDestroyedOutrightLeavesItsParentAndFreesItsChildren) {
    Node& parent = graph.create<Node>();
    Node& doomed = graph.create<Node>();
    Node& grandchild = graph.create<Node>();
    parent.addChild(graph.create<Node>(), 0, "stays");
    parent.addChild(doomed);
    doomed.addChild(grandchild);
    // Keeps the parent beyond endFrame, and through it the rest of the tree.
    table.retain(parent.handle());
    graph.endFrame();
    const Handle hg = grandchild.handle();
    // Bypasses the parent, which still lists the node, so the node's own destruction has to take
    // it off that list.
    table.destroy(doomed.handle());
    ASSERT_EQ(parent.childCount(), 1u);
    EXPECT_EQ(parent.children()[0]->name(), "stays");
    EXPECT_FALSE(table.contains(hg));
    DrawList list;
    // Walks the tree that is left, which would touch freed memory if the parent still pointed to
    // the destroyed node.
    list.build(&parent);
    table.release(parent.handle());
}

TEST_F(LifecycleTest, UpdatesReachScheduledRunningUnpausedNodesOnce) {
    Scene& s = scene("S");
    Node& a = made("A");
    Node& b = made("B");
    Node& offstage = made("off");
    s.addChild(a);
    s.addChild(b);
    graph.runWithScene(s);
    std::vector<std::string> calls;
    graph.setUpdateHandler([&](Handle h, float dt) {
        calls.push_back(graph.node(h)->name());
        EXPECT_FLOAT_EQ(dt, 0.5f);
        if (h == b.handle()) {
            throw std::runtime_error("bad update");
        }
    });
    a.scheduleUpdate();
    // Scheduling twice must not bring two calls in one frame.
    a.scheduleUpdate();
    b.scheduleUpdate();
    // This node was not added to the scene, so it is not running and gets no call although it is
    // scheduled.
    offstage.scheduleUpdate();
    graph.update(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(loggedErrorContaining("bad update"));

    calls.clear();
    a.pause();
    graph.update(0.5f);
    // B is called again although it threw last time: an error is logged but does not unschedule
    // the node.
    EXPECT_EQ(calls, (std::vector<std::string>{"B"}));

    // Unscheduled and scheduled again within one frame: still one call a frame.
    calls.clear();
    a.resume();
    a.unscheduleUpdate();
    a.scheduleUpdate();
    b.removeFromParent();  // clean-up stops its updates
    graph.update(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    // Still readable after the removal, because the frame pool holds b until the frame ends.
    EXPECT_FALSE(b.isUpdateScheduled());
}

}  // namespace
}  // namespace cm::host

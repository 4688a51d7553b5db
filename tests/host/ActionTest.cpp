/*
 * Runs actions on real nodes and checks where they leave them, by stepping an ActionManager by
 * hand with chosen time steps instead of a clock. The object table counts references: a test
 * creates an action, hands it to the manager or to a group, and releases its own reference.
 * Dropped objects leave the table only at a flush or at the end of a frame, so the lifetime checks
 * call those first. Expected positions follow from the share of the duration that has passed,
 * starting from a node at the origin unless a test places it elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Action.h"
#include "host/ActionManager.h"
#include "host/Ease.h"
#include "host/Label.h"
#include "host/Scene.h"
#include "support/HostFixture.h"

namespace cm::host {
namespace {

// A running scene with one node on it, and a manager over the fixture's table.
struct ActionFixture : testing::HostFixture {
    ActionManager actions{table};
    Scene& scene = graph.create<Scene>();
    Node& node = graph.create<Node>();

    ActionFixture() {
        graph.runWithScene(scene);
        scene.addChild(node);
    }
    // Runs before the base fixture is destroyed, so the manager lets go of its actions while the
    // table they live in still exists.
    ~ActionFixture() override { actions.clear(); }

    // Takes over the caller's reference, so the caller must not release the action again. The
    // handle returned owns nothing; it serves to look the action up or remove it, and may name a
    // freed object once the action has ended.
    Handle run(Handle action, Node& on) {
        EXPECT_TRUE(actions.addAction(action, on.handle()));
        table.release(action);  // the manager's reference is the only one
        return action;
    }
    Handle run(Handle action) { return run(action, node); }
    void steps(int count, float delta) {
        for (int i = 0; i < count; ++i) {
            actions.update(delta);
        }
    }
};

// The tolerance absorbs the rounding that builds up when steps such as 0.1f are added.
void expectAt(const Node& node, float x, float y) {
    EXPECT_NEAR(node.position().x, x, 1e-3f);
    EXPECT_NEAR(node.position().y, y, 1e-3f);
}

// Each case makes one action, runs it past its end on the same node and checks the final state.
// The expected values come from the start state set in the loop below: for example, RotateBy 90
// from 30 gives 120, and ScaleBy 3 from 2 gives 6.
TEST_F(ActionFixture, NodeChangesReachTheirEndStates) {
    struct Case {
        const char* what;
        std::function<Handle(ObjectTable&)> make;
        std::function<void(const Node&)> check;
    } const cases[] = {
        {"MoveBy",
         [](ObjectTable& t) {
             return MoveBy::create(t, 0.5f, {10, -4});
         },
         [](const Node& n) { expectAt(n, 110, 96); }},
        {"MoveTo",
         [](ObjectTable& t) {
             return MoveTo::create(t, 0.5f, {10, 20});
         },
         [](const Node& n) { expectAt(n, 10, 20); }},
        {"ScaleTo x and y", [](ObjectTable& t) { return ScaleTo::create(t, 0.3f, 1.05f, 1.1f); },
         [](const Node& n) {
             EXPECT_FLOAT_EQ(n.scaleX(), 1.05f);
             EXPECT_FLOAT_EQ(n.scaleY(), 1.1f);
         }},
        {"ScaleBy", [](ObjectTable& t) { return ScaleBy::create(t, 0.3f, 3, 3); },
         [](const Node& n) { EXPECT_FLOAT_EQ(n.scaleX(), 6); }},
        {"RotateTo", [](ObjectTable& t) { return RotateTo::create(t, 0.2f, -4); },
         [](const Node& n) { EXPECT_FLOAT_EQ(n.rotation(), -4); }},
        {"RotateBy", [](ObjectTable& t) { return RotateBy::create(t, 0.2f, 90); },
         [](const Node& n) { EXPECT_FLOAT_EQ(n.rotation(), 120); }},
        {"SizeTo",
         [](ObjectTable& t) {
             return SizeTo::create(t, 0.2f, {40, 50});
         },
         [](const Node& n) {
             EXPECT_EQ(n.contentSize(), (Size2{40, 50}));
         }},
        {"FadeTo", [](ObjectTable& t) { return FadeTo::create(t, 0.2f, 128); },
         [](const Node& n) { EXPECT_EQ(n.opacity(), 128); }},
        {"FadeIn", [](ObjectTable& t) { return FadeTo::createFadeIn(t, 0.2f); },
         [](const Node& n) { EXPECT_EQ(n.opacity(), 255); }},
        {"FadeOut", [](ObjectTable& t) { return FadeTo::createFadeOut(t, 0.2f); },
         [](const Node& n) { EXPECT_EQ(n.opacity(), 0); }},
        {"TintTo",
         [](ObjectTable& t) {
             return TintTo::create(t, 0.2f, {10, 20, 30});
         },
         [](const Node& n) {
             EXPECT_EQ(n.color(), (Color3B{10, 20, 30}));
         }},
        {"TintBy held in 0..255", [](ObjectTable& t) { return TintTo::createBy(t, 0.2f, -100, 50, 0); },
         [](const Node& n) {
             // From the start colour (200, 205, 200): 200 - 100 = 100, 205 + 50 = 255, and blue is
             // unchanged.
             EXPECT_EQ(n.color(), (Color3B{100, 255, 200}));
         }},
        {"JumpTo lands",
         [](ObjectTable& t) {
             // The height of 30 and the two jumps shape only the way; at the end the node is
             // exactly on the target.
             return JumpBy::createTo(t, 0.5f, {0, 0}, 30, 2);
         },
         [](const Node& n) { expectAt(n, 0, 0); }},
        {"JumpBy lands",
         [](ObjectTable& t) {
             return JumpBy::create(t, 0.5f, {5, 5}, 30, 3);
         },
         [](const Node& n) { expectAt(n, 105, 105); }},
        {"BezierTo",
         [](ObjectTable& t) {
             return BezierBy::createTo(t, 0.5f, {{0, 0}, {300, 0}, {-50, 80}});
         },
         [](const Node& n) { expectAt(n, 0, 0); }},
        {"BezierBy",
         [](ObjectTable& t) {
             // The first point is the end, relative to the start, and the other two only bend the
             // path: (100, 100) + (50, 0) = (150, 100).
             return BezierBy::create(t, 0.5f, {{50, 0}, {300, 0}, {-50, 80}});
         },
         [](const Node& n) { expectAt(n, 150, 100); }},
        {"Hide", [](ObjectTable& t) { return Show::create(t, false); },
         [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
        {"zero-length MoveTo",
         [](ObjectTable& t) {
             // With no duration there is no share of time to compute, yet the end value must still
             // be set.
             return MoveTo::create(t, 0, {7, 8});
         },
         [](const Node& n) { expectAt(n, 7, 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets every property that a case may change, so that no case depends on the one before
        // it. Visibility is not reset, but the one case after Hide looks only at the position.
        node.setPosition({100, 100});
        node.setScale(2);
        node.setRotation(30);
        node.setColor({200, 205, 200});
        node.setOpacity(10);
        run(c.make(table));
        // Seven steps make 0.7 s, more than the longest duration of 0.5 s, so each action has
        // ended and must have left the manager.
        steps(7, 0.1f);
        c.check(node);
        EXPECT_EQ(actions.size(), 0u);
    }
}

TEST_F(ActionFixture, EaseChangesTheWayNotTheEnd) {
    Node& plain = graph.create<Node>();
    scene.addChild(plain);
    run(MoveTo::create(table, 0.5f, {10, 20}), plain);
    const Handle move = MoveTo::create(table, 0.5f, {10, 20});
    // The ease keeps its own reference to the move, which is why the test can release the move
    // straight afterwards.
    const Handle eased = EaseAction::create(table, move, *ease::idOf("SineOut"));
    table.release(move);
    run(eased);
    steps(1, 0.25f);
    EXPECT_NEAR(plain.position().x, 5, 1e-4f);
    // Halfway through, the plain move is at 10 * 0.5 = 5, while SineOut gives sin(45°) =
    // sqrt(0.5), so the eased one is at about 7.07.
    EXPECT_NEAR(node.position().x, 10 * std::sqrt(0.5f), 1e-4f);
    steps(1, 0.25f);
    expectAt(plain, 10, 20);
    expectAt(node, 10, 20);
    // The ease and its member are freed with the last reference, at the end of the frame.
    EXPECT_TRUE(table.contains(eased));
    table.flushDeferred();
    EXPECT_FALSE(table.contains(eased));
    EXPECT_FALSE(table.contains(move));
}

TEST_F(ActionFixture, EaseRefusesGroupsAndUnknownCurves) {
    const Handle delay = DelayTime::create(table, 1);
    const Handle seq = Sequence::create(table, {delay});
    EXPECT_THROW(EaseAction::create(table, seq, 1), std::invalid_argument);
    EXPECT_THROW(EaseAction::create(table, delay, 999), std::invalid_argument);
    EXPECT_THROW(Sequence::create(table, {kNullHandle}), std::invalid_argument);
    // The sequence holds a reference to the delay, and the failed creations above must have kept
    // none. Only then do these two releases bring the count to 0.
    table.release(seq);
    table.release(delay);
    EXPECT_EQ(table.retainCount(delay), 0);
}

TEST_F(ActionFixture, SequenceCarriesTimeOverIntoTheNextMember) {
    const Handle a = MoveBy::create(table, 0.1f, {10, 0});
    const Handle b = MoveBy::create(table, 0.1f, {0, 10});
    run(Sequence::create(table, {a, b}));
    table.release(a);
    table.release(b);
    // The first move uses 0.1 s of the 0.15 s and ends at x = 10. The remaining 0.05 s goes to the
    // second, half of its 0.1 s, so y = 5. Without the carry-over y would still be 0.
    steps(1, 0.15f);
    expectAt(node, 10, 5);
    steps(1, 0.05f);
    expectAt(node, 10, 10);
    EXPECT_EQ(actions.size(), 0u);
}

TEST_F(ActionFixture, SequenceEndingInRemoveSelfRemovesAfterTheRest) {
    std::vector<std::string> calls;
    const std::vector<Handle> members = {DelayTime::create(table, 0.2f),
                                         CallFunc::create(table, [&] { calls.push_back("called"); }),
                                         RemoveSelf::create(table)};
    run(Sequence::create(table, members));
    for (Handle h : members) {
        table.release(h);
    }
    // Copied now, because the node itself must not be touched once the frame has ended.
    const Handle h = node.handle();
    steps(1, 0.1f);
    EXPECT_EQ(node.parent(), &scene);
    // The delay ends in this step, and the two instant members behind it run in the same step, in
    // order: first the call, then the removal.
    steps(1, 0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"called"});
    EXPECT_EQ(scene.childCount(), 0u);
    // Removal takes the node out of the scene at once, but the object is freed only at the end of
    // the frame.
    graph.endFrame();
    EXPECT_FALSE(table.contains(h));
}

TEST_F(ActionFixture, SpawnEndsWithItsLongestMember) {
    const Handle fade = FadeTo::createFadeOut(table, 0.2f);
    const Handle move = MoveTo::create(table, 0.4f, {40, 0});
    run(Spawn::create(table, {fade, move}));
    table.release(fade);
    table.release(move);
    // The fade is finished at 0.2 s while the move is halfway, at x = 20. The group counts as one
    // action and stays until its longest member ends.
    steps(1, 0.2f);
    EXPECT_EQ(node.opacity(), 0);
    expectAt(node, 20, 0);
    EXPECT_EQ(actions.size(), 1u);
    steps(1, 0.2f);
    expectAt(node, 40, 0);
    EXPECT_EQ(actions.size(), 0u);
}

TEST_F(ActionFixture, RepeatRunsItsCountAndForeverTakesNewStartValues) {
    const Handle step = MoveBy::create(table, 0.1f, {1, 0});
    run(Repeat::create(table, step, 3));
    // Ten steps for three rounds: the seven spare steps must not move the node further.
    steps(10, 0.1f);
    expectAt(node, 3, 0);
    EXPECT_EQ(actions.size(), 0u);

    // The same move is used by a second repeat, so the test gives up its reference only after this
    // line. Each round starts from where the node is now, hence 3 + 10 = 13.
    run(Repeat::createForever(table, step));
    table.release(step);
    steps(10, 0.1f);
    expectAt(node, 13, 0);
    // Several rounds within one step.
    steps(1, 0.35f);
    // 0.35 s is three and a half rounds of 0.1 s, so 13 + 3.5 = 16.5.
    expectAt(node, 16.5f, 0);
    EXPECT_EQ(actions.size(), 1u);
}

// An instant member uses up no time, so a loop that ran until the step's time was spent would
// never end. One round per step is the rule that prevents this.
TEST_F(ActionFixture, ForeverOverAnInstantMemberRunsOncePerStep) {
    int calls = 0;
    const Handle call = CallFunc::create(table, [&] { ++calls; });
    run(Repeat::createForever(table, call));
    table.release(call);
    steps(3, 1.0f);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionFixture, CallbackThatStopsItsNodeOrThrowsIsSafe) {
    Node& other = graph.create<Node>();
    scene.addChild(other);
    int calls = 0;
    // The callback removes the very sequence that is running it and takes the node off the scene,
    // so the move behind it must never start.
    const Handle stopAll = CallFunc::create(table, [&] {
        ++calls;
        actions.removeAllActionsFromTarget(node.handle());
        node.removeFromParent();
    });
    const Handle later = MoveBy::create(table, 1, {5, 0});
    run(Sequence::create(table, {stopAll, later}));
    table.release(stopAll);
    table.release(later);
    // An exception from a callback is logged and must not keep the other action on the same node
    // from running to its end.
    run(CallFunc::create(table, [] { throw std::runtime_error("boom"); }), other);
    run(MoveBy::create(table, 0.1f, {1, 0}), other);
    steps(2, 0.1f);
    EXPECT_EQ(calls, 1);
    // The node can still be read although it has left the scene, because the end of the frame has
    // not been run.
    expectAt(node, 0, 0);
    EXPECT_TRUE(loggedErrorContaining("boom"));
    expectAt(other, 1, 0);
    EXPECT_EQ(actions.size(), 0u);
}

TEST_F(ActionFixture, ACallbackMayStopEveryAction) {
    // Empties the manager from inside its own update. The move added next must then not be stepped
    // at all, so the node stays at the origin.
    run(CallFunc::create(table, [&] { actions.clear(); }));
    run(MoveBy::create(table, 1, {10, 0}));
    steps(2, 0.5f);
    expectAt(node, 0, 0);
    EXPECT_EQ(actions.size(), 0u);
}

TEST_F(ActionFixture, ActionsWaitOnPausedOrOffSceneNodesAndDropWithTheirNode) {
    Node& loose = graph.create<Node>();
    // This node has no parent yet, so the test holds it by a reference of its own and gives that
    // back at the end.
    table.retain(loose.handle());
    run(MoveBy::create(table, 1, {10, 0}), loose);
    node.pause();
    const Handle move = run(MoveBy::create(table, 1, {10, 0}));
    // The time spent waiting is not made up later. After these 0.5 s, one running step of 0.25 s
    // brings both nodes to 2.5, not to 7.5.
    steps(2, 0.25f);
    expectAt(node, 0, 0);
    expectAt(loose, 0, 0);
    node.resume();
    scene.addChild(loose);
    steps(1, 0.25f);
    expectAt(node, 2.5f, 0);
    expectAt(loose, 2.5f, 0);

    // Gone: the action is dropped and freed.
    node.removeFromParent();
    graph.endFrame();
    steps(1, 0.25f);
    table.flushDeferred();
    EXPECT_FALSE(table.contains(move));
    // What is left is the action of the other node, which is still on the scene.
    EXPECT_EQ(actions.size(), 1u);
    table.release(loose.handle());
}

TEST_F(ActionFixture, AnActionStartedDuringAnUpdateWaitsForTheNext) {
    Handle started;
    // The new action joins the manager in the middle of an update. It must not receive that
    // update's 0.5 s, so the node moves only in the second step, to x = 5.
    run(CallFunc::create(table, [&] { started = run(MoveBy::create(table, 1, {10, 0})); }));
    steps(1, 0.5f);
    expectAt(node, 0, 0);
    EXPECT_EQ(actions.numberOfRunningActionsInTarget(node.handle()), 1u);
    steps(1, 0.5f);
    expectAt(node, 5, 0);
    actions.removeAction(started);
    EXPECT_EQ(actions.size(), 0u);
}

TEST_F(ActionFixture, CountUpsReachTheirEnd) {
    std::vector<double> values;
    run(NumberTo::create(table, 2, 0, 12.5, [&](double v) { values.push_back(v); }));
    // Only four calls come from five steps: the count ends at 2 s, the fourth step. The first
    // value is a quarter of the way, 12.5 * 0.25 = 3.125.
    steps(5, 0.5f);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_DOUBLE_EQ(values[0], 3.125);
    EXPECT_DOUBLE_EQ(values.back(), 12.5);

    Label& label = graph.create<Label>();
    scene.addChild(label);
    run(LabelNumTo::create(table, 1, 0, 99.9), label);
    steps(1, 0.5f);
    // The label shows whole numbers with the fraction cut off, not rounded: halfway is 49.95,
    // shown as 49, and the end 99.9 is shown as 99.
    EXPECT_EQ(label.string(), "49");
    steps(1, 0.5f);
    EXPECT_EQ(label.string(), "99");
}

TEST_F(ActionFixture, BlinkTogglesAndRestoresVisibility) {
    run(Blink::create(table, 1, 2));
    // Two blinks in 1 s take 0.5 s each, hidden in the first part and shown in the second. Samples
    // at 0.2, 0.4, 0.6 and 0.8 s therefore alternate, beginning with hidden.
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        steps(1, 0.2f);
        seen.push_back(node.isVisible());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    steps(1, 0.2f);
    EXPECT_TRUE(node.isVisible());
}

TEST_F(ActionFixture, RefusedStartsAreLogged) {
    const Handle move = MoveBy::create(table, 1, {1, 0});
    EXPECT_FALSE(actions.addAction(kNullHandle, node.handle()));
    EXPECT_FALSE(actions.addAction(move, kNullHandle));
    EXPECT_TRUE(actions.addAction(move, node.handle()));
    // An action that is already running is refused even for the same node, and the refusal leaves
    // the first start in place.
    EXPECT_FALSE(actions.addAction(move, node.handle()));
    EXPECT_TRUE(loggedErrorContaining("is running already"));
    EXPECT_EQ(actions.size(), 1u);
    table.release(move);
}

TEST_F(ActionFixture, UnsteppedActionsAdvanceOnlyWhenStepped) {
    const Handle move = MoveBy::create(table, 0.2f, {10, 0});
    // Binds the action to its node without putting it in a manager, so the manager's updates pass
    // it by and the caller must both step it and keep it alive.
    ASSERT_TRUE(ActionManager::startUnstepped(table, move, node.handle()));
    steps(3, 0.1f);
    expectAt(node, 0, 0);
    EXPECT_FALSE(ActionManager::stepAction(table, move, 0.1f));
    expectAt(node, 5, 0);
    // True means finished, so a caller can step until it gets true.
    EXPECT_TRUE(ActionManager::stepAction(table, move, 0.1f));
    expectAt(node, 10, 0);
    table.release(move);
    // A released action also reports finished, so a loop waiting for the end does not hang on it,
    // and it cannot be started again.
    EXPECT_TRUE(ActionManager::stepAction(table, move, 0.1f));
    EXPECT_FALSE(ActionManager::startUnstepped(table, move, node.handle()));
}

}  // namespace
}  // namespace cm::host

/*
 * Drives node actions through simulated time and checks the state they leave, in three groups:
 * animations started by id, shakes, and actions stepped by an update list in place of the host. A
 * test starts an action, advances time with frames() or with an UpdateList of its own, then reads
 * position, scale, opacity or the number of actions still held. The two clocks are separate:
 * frames() does not move a self-stepped action. Expected values follow from the summed steps, so a
 * changed step count or duration shifts the checks after it.
 */
#include "engine/NodeAnimation.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/MathExt.h"
#include "engine/ActionFixture.h"

namespace cm::test {
namespace {

// ---- Canned animations

TEST_F(ActionFixture, CannedAnimationsStartAndEndAsTheirRowsSay) {
    // A row holds an id, an optional parameter, a check made before time passes, the seconds to
    // run and a check made afterwards. For Appear the parameter is the final scale: it grows from
    // 0.1 to 1.5.
    struct Case {
        const char* id;
        std::optional<double> p;
        std::function<void(const Node&)> atStart;
        double seconds;
        std::function<void(const Node&)> atEnd;
    } const cases[] = {
        {"Appear", 1.5,
         [](const Node& n) {
             EXPECT_EQ(n.getOpacity(), 0);
             EXPECT_NEAR(n.getScale(), 0.1, 1e-6);
         },
         0.5,
         [](const Node& n) {
             EXPECT_EQ(n.getOpacity(), 255);
             EXPECT_NEAR(n.getScale(), 1.5, 1e-6);
         }},
        {"Disappear", std::nullopt, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }, 0.4,
         [](const Node& n) {
             EXPECT_FALSE(n.isVisible());
             EXPECT_EQ(n.getOpacity(), 0);
             EXPECT_NEAR(n.getScale(), 0.6, 1e-6);
         }},
        {"Appear2", std::nullopt, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 50); }, 0.2,
         [](const Node& n) { EXPECT_NEAR(n.getScale(), 1, 1e-6); }},
        {"Smash", 0.8, [](const Node& n) { EXPECT_NEAR(n.getScale(), 3, 1e-6); }, 0.3,
         [](const Node& n) {
             EXPECT_EQ(n.getOpacity(), 255);
             EXPECT_NEAR(n.getScale(), 0.8, 1e-6);
         }},
        {"ZoomInOut", 2, [](const Node& n) { EXPECT_NEAR(n.getScale(), 2, 1e-6); }, 0.5,
         [](const Node& n) { EXPECT_NEAR(n.getScale(), 1.9, 1e-5); }},
        {"WaftUpDown", std::nullopt, [](const Node&) {}, 1.05,
         [](const Node& n) { EXPECT_NEAR(n.getPositionY(), 14, 1e-3); }},
        {"Blink", std::nullopt, [](const Node&) {}, 0.3, [](const Node& n) { EXPECT_TRUE(n.isVisible()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Ref<Node> n = Node::create();
        scene->addChild(*n);
        // Hidden first, so that the visibility check below proves that starting a known id shows
        // the node.
        n->setVisible(false);
        runActionByID(*n, c.id, c.p);
        EXPECT_TRUE(n->isVisible());
        c.atStart(*n);
        // Rounding matters: 0.3 / 0.05 comes out just under 6 in floating point, and a plain cast
        // would run 5 frames and miss the end state.
        frames(static_cast<int>(std::lround(c.seconds / 0.05)), 0.05f);
        c.atEnd(*n);
        // The node stays in the scene, so anything still running on it would be stepped along with
        // the later rows.
        stopAllActions(*n);
    }
}

// The earlier move must survive the unknown id: half of a 10 unit, one second move gives x = 5,
// and the hidden node stays hidden.
TEST_F(ActionFixture, AnUnknownIdNeitherStopsNorShows) {
    runAction(*node, MoveBy(1, 10, 0));
    node->setVisible(false);
    runActionByID(*node, "Wobble");
    EXPECT_FALSE(node->isVisible());
    frames(1, 0.5f);
    expectAt(*node, 5, 0);
}

// The endless move would reach x = 10 after these two frames. Staying at 0 with nothing running
// shows that it was stopped before Appear began, and that Appear itself has finished.
TEST_F(ActionFixture, ACannedAnimationReplacesWhatTheNodeWasDoing) {
    runAction(*node, RepeatForever(MoveBy(1, 10, 0)));
    runActionByID(*node, "Appear");
    frames(2, 0.5f);
    expectAt(*node, 0, 0);
    EXPECT_EQ(hostRunning(), 0u);
}

TEST_F(ActionFixture, ListAppearWaitsThenGrowsToQ) {
    Ref<Node> other = Node::create();
    scene->addChild(*other);
    runActionByID(*node, "ListAppear");
    runActionByID(*other, "ListAppear", 0.3, 2);
    frames(2, 0.05f);
    EXPECT_NEAR(node->getScale(), 0.1, 1e-6);
    EXPECT_EQ(node->getOpacity(), 0);
    frames(3, 0.05f);
    EXPECT_NEAR(other->getScale(), 0.1, 1e-6);
    frames(3, 0.05f);
    EXPECT_NEAR(node->getScale(), 1, 1e-6);
    EXPECT_EQ(node->getOpacity(), 255);
    frames(4, 0.05f);
    EXPECT_NEAR(other->getScale(), 2, 1e-6);
}

TEST_F(ActionFixture, RockRocksAroundTheScaleItStartedWith) {
    node->setScale(2);
    runActionByID(*node, "Rock");
    frames(12, 0.05f);  // delay 0.1, then the scale-up of 0.5
    EXPECT_NEAR(node->getScale(), 2.05, 1e-5);
    EXPECT_NEAR(node->getRotation(), 0, 1e-5);  // the rotation cycle (1.0 s) has just begun again
    frames(12, 0.05f);
    EXPECT_NEAR(node->getScale(), 2, 1e-5);
}

TEST_F(ActionFixture, SelectStartsItsPulseAfterTheEntrance) {
    runActionByID(*node, "Select", 1);
    frames(6, 0.05f);  // entrance 0.2 and delay 0.1: the pulse starts
    EXPECT_NEAR(node->getScale(), 1, 1e-6);
    // Another 0.5 s brings the pulse to its peak of 1.1. One action is still running because the
    // pulse goes on after the entrance.
    frames(10, 0.05f);
    EXPECT_NEAR(node->getScale(), 1.1, 1e-5);
    EXPECT_EQ(hostRunning(), 1u);
}

TEST_F(ActionFixture, AppearThenDisappearEndsRemoved) {
    runActionByID(*node, "AppearThenDisappear", 0.5);
    frames(22, 0.05f);  // 0.3 + 0.5 + 0.3
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

// ---- Shake

TEST_F(ActionFixture, OverlappingShakesJitterWithTheLargerFadingAmplitude) {
    // Returning the upper bound turns the jitter into the amplitude itself, which makes the
    // positions predictable.
    setShakeRandom([](double, double high) { return high; });
    node->setPosition(100, 200);
    ASSERT_TRUE(shake(*node, 10, 10, 1.0));
    ASSERT_TRUE(shake(*node, 4, 4, 2.0));
    // Each amplitude fades linearly over its own duration: 10 * (1 - 0.5 / 1) = 5 and 4 * (1 - 0.5
    // / 2) = 3. The larger one is applied, not the sum.
    frames(1, 0.5f);  // amplitudes 5 and 3
    expectAt(*node, 105, 205);
    // The offset is taken from the resting position (100, 200) and not from the last jittered one,
    // so the result is 101 and not 106.
    frames(1, 1.0f);  // the first has ended; the second is at 1
    expectAt(*node, 101, 201);
    frames(1, 0.5f);  // both ended: the node stays where the last step put it
    frames(1, 0.5f);
    expectAt(*node, 101, 201);
}

// The jitter comes from the seeded random source: one seed, one path.
TEST_F(ActionFixture, AShakeReplaysFromTheSeed) {
    auto path = [this] {
        // Reseeding inside the lambda is what makes the second call comparable; without it the
        // second path would continue the random sequence.
        mathx::seedRandom(42);
        Ref<Node> n = Node::create();
        scene->addChild(*n);
        shake(*n, 10, 10, 1.0);
        std::vector<XY> at;
        for (int i = 0; i < 4; ++i) {
            frames(1, 0.1f);
            at.push_back(n->getPosition());
        }
        n->removeFromParent();
        return at;
    };
    const std::vector<XY> first = path();
    EXPECT_EQ(path(), first);
    // Guards against a shake that never moves, which would also pass the equality check.
    EXPECT_NE(first.front(), first.back());
}

// A zero amplitude in y cancels the whole shake, so x stays put as well although its amplitude is
// 10.
TEST_F(ActionFixture, AShakeWithoutAmplitudeInOneAxisMovesNothing) {
    setShakeRandom([](double, double high) { return high; });
    shake(*node, 10, 0, 1.0);
    frames(2, 0.25f);
    expectAt(*node, 0, 0);
}

// Both the tree and the test let go of the node in mid-shake. The frames that follow must not step
// it, and a new node must still be able to start a shake.
TEST_F(ActionFixture, AShakingNodeThatIsDestroyedLeavesNothingBehind) {
    shake(*node, 5, 5, 10);
    node->removeFromParent();
    node.reset();
    endFrame();
    frames(2, 0.1f);
    Ref<Node> next = Node::create();
    scene->addChild(*next);
    EXPECT_TRUE(shake(*next, 5, 5, 10));
    frames(1, 0.1f);
}

TEST_F(ActionFixture, ShakeNeedsAnUpdateList) {
    Node::setSceneUpdateListSource(nullptr);
    EXPECT_FALSE(shake(*node, 5, 5, 1));
    EXPECT_TRUE(loggedErrorContaining("no running scene's update list"));
}

// ---- Self-stepped actions

TEST_F(ActionFixture, SelfSteppedActionsAdvanceWithTheirListAndAreReleasedWhenDone) {
    UpdateList owner;
    setActionRunWith(*node, &owner);
    EXPECT_TRUE(isActionRunWith(*node));
    const HostAction move = runAction(*node, MoveBy(0.2, 10, 0));
    const host::Handle h = move.handle();
    // The host does not run this action; the node's own list holds it and the owner's update steps
    // it.
    EXPECT_EQ(hostRunning(), 0u);
    EXPECT_EQ(node->_actions, std::vector<host::Handle>{h});
    frames(2, 0.1f);
    expectAt(*node, 0, 0);
    owner.update(0.1f);
    expectAt(*node, 5, 0);
    owner.update(0.1f);
    expectAt(*node, 10, 0);
    EXPECT_TRUE(node->_actions.empty());
    EXPECT_EQ(table.retainCount(h), 1);  // only `move` holds it now
}

// The callback finishes in the first update and adds a move while the actions are being stepped.
// The move is not stepped in that same pass, so it is the one action left and reaches x = 5 only
// with the second update.
TEST_F(ActionFixture, AnActionStartedDuringASelfStepWaitsForTheNext) {
    UpdateList owner;
    setActionRunWith(*node, &owner);
    runAction(*node, CallFunc<Node>(node, [](Node& n) { runAction(n, MoveBy(1, 10, 0)); }));
    owner.update(0.5f);
    expectAt(*node, 0, 0);
    EXPECT_EQ(node->_actions.size(), 1u);
    owner.update(0.5f);
    expectAt(*node, 5, 0);
}

TEST_F(ActionFixture, SwitchingOffKeepsRetainedActionsUntilTheNodeLeaves) {
    UpdateList owner;
    setActionRunWith(*node, &owner);
    // The returned HostAction is a temporary, so after this line the node's retained reference is
    // what keeps the action in the table.
    const host::Handle h = runAction(*node, MoveBy(1, 10, 0)).handle();
    setActionRunWith(*node, std::nullopt);
    EXPECT_FALSE(isActionRunWith(*node));
    EXPECT_EQ(node->scheduledList(), nullptr);
    owner.update(0.5f);
    frames(1, 0.5f);
    expectAt(*node, 0, 0);
    EXPECT_TRUE(table.contains(h));
    // Host-run again.
    runAction(*node, MoveBy(1, 0, 10));
    frames(1, 0.5f);
    expectAt(*node, 0, 5);
    node->removeFromParent();
    table.flushDeferred();
    EXPECT_FALSE(table.contains(h));
}

// Stopping the x move leaves only y advancing, to 5. Blink then replaces the remaining move, so y
// stays at 5 during the second update.
TEST_F(ActionFixture, StoppingReachesSelfSteppedActionsToo) {
    UpdateList owner;
    setActionRunWith(*node, &owner);
    const HostAction a = runAction(*node, MoveBy(1, 10, 0));
    runAction(*node, MoveBy(1, 0, 10));
    stopAction(*node, a);
    owner.update(0.5f);
    expectAt(*node, 0, 5);
    runActionByID(*node, "Blink");
    EXPECT_EQ(node->_actions.size(), 1u);  // the canned blink only
    owner.update(0.5f);
    expectAt(*node, 0, 5);
}

}  // namespace
}  // namespace cm::test

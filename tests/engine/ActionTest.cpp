/*
 * Runs the action constructors on nodes of a live scene and checks where the nodes end up.
 * runAction() hands an action to the host's shared action manager, and frames() then steps that
 * manager and the scene's update list by hand, so time moves just when a test says so. Checks of
 * hostRunning() make sure that finished actions leave the manager. Bad input, such as an unknown
 * ease or an empty group member, is expected to be logged while the remaining actions still run.
 */
#include "engine/Action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ActionFixture.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "host/Ease.h"

namespace cm::test {
namespace {

TEST_F(ActionFixture, EveryEaseNameWrapsTheHostCurveOfThatName) {
    ASSERT_EQ(Ease::names().size(), 33u);
    for (std::string_view name : Ease::names()) {
        SCOPED_TRACE(std::string(name));
        // The node is reused for all the names, so each run has to start from the origin again.
        node->setPosition(0, 0);
        runAction(*node, MoveTo(1, 100, 0, name));
        frames(1, 0.25f);
        // Compared at a quarter of the time, where the curve shows; the end position alone would
        // be the same for all of them. The name must be known to the host as well, since the
        // looked-up id is dereferenced.
        EXPECT_NEAR(node->getPositionX(), 100 * host::ease::progress(*host::ease::idOf(name), 0.25), 1e-3);
        frames(1, 0.75f);
        expectAt(*node, 100, 0);
    }
    EXPECT_FALSE(Ease::contains("Linear"));
    EXPECT_EQ(hostRunning(), 0u);
}

TEST_F(ActionFixture, PlainAndEasedMovesEndAlikeAndAnUnknownEaseIsLogged) {
    Ref<Node> plain = Node::create();
    Ref<Node> unknown = Node::create();
    scene->addChild(*plain);
    scene->addChild(*unknown);
    runAction(*plain, MoveTo(0.5, 10, 20));
    runAction(*node, MoveTo(0.5, 10, 20, "SineOut"));
    // The misspelled ease is reported, but the move isn't lost: it runs without an ease and is at
    // (5, 10) halfway, like the plain one.
    runAction(*unknown, MoveTo(0.5, 10, 20, "SineOutt"));
    EXPECT_TRUE(loggedErrorContaining("no ease named \"SineOutt\""));
    frames(1, 0.25f);
    expectAt(*plain, 5, 10);
    expectAt(*unknown, 5, 10);
    // SineOut at half time is the sine of 45 degrees, about 0.707, so x is near 7.07 where the
    // plain move has 5.
    EXPECT_NEAR(node->getPositionX(), 10 * std::sqrt(0.5), 1e-3);
    frames(1, 0.25f);
    for (const Ref<Node>& n : {plain, node, unknown}) {
        expectAt(*n, 10, 20);
    }
}

TEST_F(ActionFixture, ConstructorsHandTheirArgumentsOverInOrder) {
    struct Case {
        const char* what;
        // A function instead of a ready action, so that the action is made after the node has been
        // put back to its start values.
        std::function<HostAction()> make;
        std::function<void(const Node&)> check;
    } const cases[] = {
        {"MoveBy", [] { return MoveBy(0.2, 5, -5); }, [](const Node& n) { expectAt(n, 15, 15); }},
        {"ScaleTo", [] { return ScaleTo(0.2, 3); },
         [](const Node& n) { EXPECT_NEAR(n.getScaleY(), 3, 1e-6); }},
        {"ScaleBy", [] { return ScaleBy(0.2, 3); },
         [](const Node& n) { EXPECT_NEAR(n.getScaleX(), 6, 1e-6); }},
        {"RotateTo", [] { return RotateTo(0.2, -4); },
         [](const Node& n) { EXPECT_NEAR(n.getRotation(), -4, 1e-5); }},
        {"RotateBy", [] { return RotateBy(0.2, 90); },
         [](const Node& n) { EXPECT_NEAR(n.getRotation(), 100, 1e-5); }},
        {"SizeTo", [] { return SizeTo(0.2, 40, 50); },
         [](const Node& n) { EXPECT_EQ(n.getContentSize(), Size(40, 50)); }},
        {"FadeTo", [] { return FadeTo(0.2, 300); }, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
        {"FadeOut", [] { return FadeOut(0.2); }, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"TintTo", [] { return TintTo(0.2, 10, 20, 30); },
         [](const Node& n) { EXPECT_EQ(n.getColor(), Color(10, 20, 30, 255)); }},
        {"TintBy", [] { return TintBy(0.2, -10, -20, -30); },
         [](const Node& n) { EXPECT_EQ(n.getColor(), Color(245, 235, 225, 255)); }},
        {"JumpBy", [] { return JumpBy(0.2, 5, 5, 40, 1); }, [](const Node& n) { expectAt(n, 15, 25); }},
        {"BezierTo",
         [] {
             // The curve ends at the first of the three points, not at the last.
             return BezierTo(0.2, {Vec(1, 2), Vec(50, 50), Vec(-50, 0)});
         },
         [](const Node& n) { expectAt(n, 1, 2); }},
        {"BezierBy",
         [] {
             // Here the first point is an offset: (10, 20) + (1, 2) = (11, 22).
             return BezierBy(0.2, {Vec(1, 2), Vec(50, 50), Vec(-50, 0)});
         },
         [](const Node& n) { expectAt(n, 11, 22); }},
        {"Repeat", [] { return Repeat(MoveBy(0.05, 1, 0), 3); }, [](const Node& n) { expectAt(n, 13, 20); }},
        {"Hide", [] { return Hide(); }, [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
        {"Show after Hide", [] { return Sequence(Hide(), Show()); },
         [](const Node& n) { EXPECT_TRUE(n.isVisible()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The start values are chosen so that relative and absolute actions end differently:
        // ScaleBy 3 from scale 2 gives 6 where ScaleTo gives 3, and RotateBy 90 from 10 gives 100.
        node->setPosition(10, 20);
        node->setScale(2);
        node->setRotation(10);
        node->setColor();
        node->setOpacity(100);
        node->setVisible(true);
        runAction(*node, c.make());
        // 0.3 s is longer than the actions last, so a relative action that went on past its end
        // would show. FadeTo with 300 ends at 255, the highest opacity.
        frames(3, 0.1f);
        c.check(*node);
    }
    EXPECT_EQ(hostRunning(), 0u);
}

TEST_F(ActionFixture, ScaleXYToScalesTheAxesApart) {
    runAction(*node, ScaleXYTo(0.3, 1.05, 1.1, "QuarticOut"));
    frames(2, 0.15f);
    EXPECT_NEAR(node->getScaleX(), 1.05, 1e-6);
    EXPECT_NEAR(node->getScaleY(), 1.1, 1e-6);
}

TEST_F(ActionFixture, NumberToRunsToItsEndValue) {
    std::vector<double> values;
    runAction(*node, NumberTo(
                         2, 0, 12.5, [&](double v) { values.push_back(v); }, "ExponentialOut"));
    // Nine frames cover 2.25 s of a 2 s action. Eight values arrive, so the callback isn't called
    // once the end is reached.
    frames(9, 0.25f);
    ASSERT_EQ(values.size(), 8u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // The first call comes after the first step, so the start value 0 is never reported.
    EXPECT_GT(values.front(), 0);
    // The last value has to be the exact end value, whatever the curve gives near its end.
    EXPECT_DOUBLE_EQ(values.back(), 12.5);
}

TEST_F(ActionFixture, ShakeActionGoesRightBackAndHoldsAtTheStart) {
    node->setPosition(100, 50);
    runAction(*node, ShakeAction());
    std::vector<double> xs;
    // The steps add up to 0.05, 0.15, 0.25, 0.35 and 0.4 s, which are the moments of the expected
    // positions: 10 to the right, back, 2 to the right, back, and still there.
    for (float delta : {0.05f, 0.1f, 0.1f, 0.1f, 0.05f}) {
        frames(1, delta);
        xs.push_back(node->getPositionX());
    }
    const std::vector<double> expected = {110, 100, 102, 100, 100};
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_NEAR(xs[i], expected[i], 1e-3) << "after step " << i;
    }
    EXPECT_EQ(hostRunning(), 0u);
}

TEST_F(ActionFixture, SequenceEndingInRemoveActionRemovesItsNodeLast) {
    const host::Handle h = node->handle();
    // RemoveAction has to come last, since the fade and the move need the node to stay in the
    // scene.
    runAction(*node, Sequence(FadeOut(0.2), MoveBy(0.2, 10, 0), RemoveAction()));
    frames(1, 0.2f);
    EXPECT_EQ(scene->getChildrenCount(), 1);
    // The move ends in this frame and the removal, which takes no time, follows in the same one.
    frames(1, 0.2f);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    expectAt(*node, 10, 0);
    // The host removed it: the wrapper keeps its handle until the garbage notice.
    EXPECT_EQ(node->handle(), h);
    // Delivers the garbage notice, after which the wrapper no longer counts as alive.
    endFrame();
    EXPECT_FALSE(node->alive());
}

TEST_F(ActionFixture, CallFuncOfAnOwnerSkipsAGoneOrDeadOwner) {
    int calls = 0;
    Ref<Node> owner = Node::create();
    scene->addChild(*owner);
    runAction(*node, Sequence(DelayTime(0.1), CallFunc<Node>(owner, [&](Node&) { ++calls; })));
    // The owner leaves while the delay is still running, so the call that falls due later is
    // dropped.
    owner->removeFromParent();
    frames(2, 0.1f);
    EXPECT_EQ(calls, 0);

    // This owner was never added to the scene, yet its call is made: having no parent isn't enough
    // to skip it.
    Ref<Node> live = Node::create();
    // A call with a dead node would add 100, so a total of 1 means one call with a live node.
    runAction(*node, CallFunc<Node>(live, [&](Node& n) { calls += n.alive() ? 1 : 100; }));
    frames(1, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionFixture, AnEaseOverAGroupIsLoggedAndLeavesItsTiming) {
    const HostAction seq = Sequence(MoveBy(1, 10, 0));
    // wrap() returns the very same action, so the group runs with its own timing.
    EXPECT_EQ(Ease::wrap("SineIn", seq), seq);
    EXPECT_TRUE(loggedErrorContaining("not a group"));
}

TEST_F(ActionFixture, GroupsLeaveOutWhatIsNoActionAndLogIt) {
    // The empty member is left out and the two moves still follow each other, reaching (1, 1)
    // after 0.2 s.
    runAction(*node, Sequence(MoveBy(0.1, 1, 0), HostAction(), MoveBy(0.1, 0, 1)));
    EXPECT_TRUE(loggedErrorContaining("Sequence: a member is no action"));
    // A group without members is no action, and running it must leave nothing behind in the
    // manager.
    runAction(*node, Spawn(std::vector<HostAction>{}));
    EXPECT_TRUE(loggedErrorContaining("Spawn: no actions"));
    frames(2, 0.1f);
    expectAt(*node, 1, 1);
    EXPECT_EQ(hostRunning(), 0u);
}

TEST_F(ActionFixture, AnActionLivesWhileItRunsAndIsFreedAfter) {
    host::Handle h;
    {
        HostAction fade = FadeTo(0.2, 100);
        h = fade.handle();
        // The wrapper goes away at the end of this block, so from here on the running action alone
        // keeps the host object.
        runAction(*node, fade);
    }
    EXPECT_TRUE(table.contains(h));
    frames(1, 0.2f);
    EXPECT_EQ(node->getOpacity(), 100);
    // Release is deferred, so the handle is looked up after the flush.
    table.flushDeferred();
    EXPECT_FALSE(table.contains(h));
}

TEST_F(ActionFixture, JumpToTakesAnEaseAndLands) {
    runAction(*node, JumpTo(0.4, 30, 0, 20, 2, "SineOut"));
    frames(1, 0.1f);
    // The node is in the air partway through; the last check alone would also pass for a flat
    // move.
    EXPECT_GT(node->getPositionY(), 0);
    frames(3, 0.1f);
    expectAt(*node, 30, 0);
}

TEST_F(ActionFixture, TheDirectorsFrameStepsActions) {
    runAction(*node, MoveBy(1, 10, 0));
    // One call to the director steps the host's actions too, without frames(): half of the 10
    // units after half a second.
    Director::getInstance().stepScene(0.5f);
    expectAt(*node, 5, 0);
}

}  // namespace
}  // namespace cm::test

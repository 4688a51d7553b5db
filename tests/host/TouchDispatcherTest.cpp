/*
 * Checks which listeners hear a touch and in what order. A start is offered from the topmost
 * listener down; the notice's answer decides whether a listener claims it, and a claimant that
 * swallows ends the offer. Later phases go to the claimants alone. The fixture logs each
 * single-touch call as text, so a test sends phases and compares the whole log, while the last
 * test adds notices for all-touches and mouse listeners.
 */
#include "host/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/Node.h"
#include "host/Scene.h"
#include "support/HostFixture.h"

namespace cm::host {
namespace {

struct TouchDispatcherTest : testing::HostFixture {
    TouchDispatcher dispatcher{table};
    Scene& scene = graph.create<Scene>();
    // What each listener answers to a start; absent: it claims.
    std::map<uint64_t, bool> answers;
    std::vector<std::string> log;
    std::map<uint64_t, std::string> names;

    TouchDispatcherTest() {
        graph.runWithScene(scene);
        dispatcher.setSingleTouchNotice([this](Handle l, TouchPhase phase, const TouchPoint& t) {
            static constexpr const char* kPhase[] = {"began", "moved", "ended", "cancelled"};
            // The names must stand in the order of the phase values that index them. The number
            // logged is the move since the event before: from 0 to 3 logs 3, and ending at 3 logs
            // 0.
            log.push_back(names[l.value()] + " " + kPhase[static_cast<int>(phase)] + " " +
                          std::to_string(static_cast<int>(t.dx)));
            auto it = answers.find(l.value());
            return it == answers.end() || it->second;
        });
    }

    Node& child(Node& parent, int z = 0) {
        Node& n = graph.create<Node>();
        parent.addChild(n, z);
        return n;
    }
    Handle listen(Node& node, const std::string& name, bool swallow, int priority = 0,
                  ListenerKind kind = ListenerKind::SingleTouch) {
        Handle h = dispatcher.createListener(kind);
        table.get<EventListener>(h)->setSwallowTouches(swallow);
        EXPECT_TRUE(dispatcher.addListener(h, node.handle(), priority));
        // The dispatcher now holds the listener, so the creator's reference is given up. Keeping
        // it would stop the listener from being freed when it is removed or its node goes.
        table.release(h);
        names[h.value()] = name;
        return h;
    }
    void touch(TouchPhase phase, float x = 0, float y = 0) { dispatcher.dispatchTouch(phase, x, y, &scene); }
};

TEST_F(TouchDispatcherTest, TopmostFirstASwallowedClaimStopsAndOnlyClaimantsGetTheRest) {
    Node& lower = child(scene, 0);
    Node& upper = child(scene, 5);
    // It lies under its parent but still above lower, because its parent's whole branch has the
    // higher z order.
    Node& behind = child(upper, -1);  // drawn before its parent
    listen(lower, "lower", true);
    Handle up = listen(upper, "upper", false);
    Handle back = listen(behind, "behind", true);
    answers[up.value()] = false;  // refuses: passes on

    touch(TouchPhase::Began);
    touch(TouchPhase::Moved, 3, 0);
    touch(TouchPhase::Ended, 3, 0);
    // Upper refused the start, so it hears nothing more. Behind claimed and swallowed it, so lower
    // never hears of the touch.
    EXPECT_EQ(log, (std::vector<std::string>{"upper began 0", "behind began 0", "behind moved 3",
                                             "behind ended 0"}));

    // Claimed without swallowing: the touch goes on below, and both claimants end it.
    log.clear();
    answers[up.value()] = true;
    answers[back.value()] = false;
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_EQ(log, (std::vector<std::string>{"upper began 0", "behind began 0", "lower began 0",
                                             "upper ended 0", "lower ended 0"}));
}

TEST_F(TouchDispatcherTest, FixedPrioritiesAndGlobalZOrderAroundTheSceneGraph) {
    Node& a = child(scene);
    Node& b = child(scene);
    // Without this b, added later at the same z order, would be on top and come first.
    a.setGlobalZOrder(1);  // drawn after b despite the tree
    listen(a, "a", false);
    listen(b, "b", false);
    // Negative priorities come before the listeners ordered by the scene and positive ones after,
    // lowest first: -7, -2, a, b, 3. The node they are attached to does not matter for that.
    listen(b, "late", false, 3);
    listen(a, "early", false, -2);
    listen(b, "earlier", false, -7);
    touch(TouchPhase::Began);
    EXPECT_EQ(log, (std::vector<std::string>{"earlier began 0", "early began 0", "a began 0", "b began 0",
                                             "late began 0"}));
}

TEST_F(TouchDispatcherTest, CancelledTouchesReachClaimantsAsCancels) {
    Node& button = child(scene);
    listen(button, "button", true);
    touch(TouchPhase::Began);
    touch(TouchPhase::Cancelled, 4, 0);
    touch(TouchPhase::Ended);  // no touch is down: ignored
    // A start while a touch is down (its end was lost) cancels it first.
    touch(TouchPhase::Began);
    // The cancel is logged with 0, not 2: the lost touch ends where it was last seen, and the new
    // one starts afresh.
    touch(TouchPhase::Began, 2, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"button began 0", "button cancelled 4", "button began 0",
                                             "button cancelled 0", "button began 0"}));
}

TEST_F(TouchDispatcherTest, AClaimantWhoseNodeLeftTheSceneStillHearsItsEnd) {
    // Runs again with an all-touches listener attached, as its presence must not change who hears
    // the end.
    for (bool withAllTouches : {false, true}) {
        log.clear();
        Node& button = child(scene);
        // Keeps the node alive after it leaves its parent, so the test is about leaving the scene
        // and not about a freed node.
        table.retain(button.handle());
        Handle h = listen(button, "button", true);
        if (withAllTouches) {
            listen(scene, "all", false, 0, ListenerKind::AllTouches);
        }
        touch(TouchPhase::Began);
        button.removeFromParent();
        touch(TouchPhase::Ended);
        EXPECT_EQ(log, (std::vector<std::string>{"button began 0", "button ended 0"})) << withAllTouches;
        dispatcher.removeListener(h);
        table.release(button.handle());
    }
}

TEST_F(TouchDispatcherTest, DisabledOffStageAndGoneListenersTakeNoPart) {
    Node& shown = child(scene);
    Node& loose = graph.create<Node>();  // never part of the running scene
    // Held so that the end of the frame below does not free it: this node must be off stage, not
    // gone.
    table.retain(loose.handle());
    Handle off = listen(shown, "off", true);
    table.get<EventListener>(off)->setEnabled(false);
    listen(loose, "loose", true);
    Node& doomed = child(scene);
    Handle gone = listen(doomed, "gone", true);
    doomed.removeFromParent();
    graph.endFrame();  // the removed node is freed

    touch(TouchPhase::Began);
    EXPECT_TRUE(log.empty());
    // The listener of the freed node is let go, and so freed itself.
    table.flushDeferred();
    EXPECT_FALSE(table.contains(gone));
    EXPECT_FALSE(dispatcher.isAttached(gone));
    // The disabled listener and the one off stage took no part but stay attached.
    EXPECT_EQ(dispatcher.listenerCount(), 2u);
    table.release(loose.handle());
}

TEST_F(TouchDispatcherTest, BadAttachmentsAreLoggedAndRefused) {
    Handle h = dispatcher.createListener(ListenerKind::SingleTouch);
    // Refused in turn: no node, a handle that is no listener, and, after one good attachment, the
    // same listener a second time.
    EXPECT_FALSE(dispatcher.addListener(h, kNullHandle));
    EXPECT_FALSE(dispatcher.addListener(scene.handle(), scene.handle()));
    EXPECT_TRUE(dispatcher.addListener(h, scene.handle()));
    EXPECT_FALSE(dispatcher.addListener(h, scene.handle()));
    EXPECT_TRUE(loggedErrorContaining("attached already"));
    table.release(h);
    // After the release the dispatcher's reference is the last one, so removing the listener frees
    // it.
    dispatcher.removeListener(h);
    EXPECT_FALSE(table.contains(h));
}

TEST_F(TouchDispatcherTest, AllTouchesSeeUnswallowedTouchesAndMiceSeeEveryEvent) {
    Node& top = child(scene, 2);
    Node& below = child(scene, 1);
    Handle all = listen(below, "all", false, 0, ListenerKind::AllTouches);
    Handle mouse = listen(below, "mouse", false, 0, ListenerKind::Mouse);
    Handle mask = listen(top, "mask", true);
    std::vector<std::string> seen;
    dispatcher.setAllTouchesNotice([&](Handle, TouchPhase phase, const std::vector<TouchPoint>& touches) {
        seen.push_back("all " + std::to_string(static_cast<int>(phase)) + " " +
                       std::to_string(touches.size()));
    });
    dispatcher.setMouseNotice([&](Handle, const MouseNotice& n) {
        seen.push_back("mouse " + std::to_string(static_cast<int>(n.type)) + " " +
                       std::to_string(static_cast<int>(n.x)) + " " +
                       std::to_string(static_cast<int>(n.scrollY)));
    });
    // With the mask refusing, the first touch gets through to the all-touches listener below. Once
    // it claims and swallows, just the mouse listener still hears the start.
    answers[mask.value()] = false;
    touch(TouchPhase::Began, 7, 0);
    touch(TouchPhase::Ended, 7, 0);
    answers[mask.value()] = true;
    touch(TouchPhase::Began, 8, 0);  // swallowed above the all-touches listener
    // A scroll brings no position of its own, so the notice carries the last one known, x 8.
    dispatcher.dispatchScroll(0, -3, &scene);
    EXPECT_EQ(seen, (std::vector<std::string>{"all 0 1", "mouse 0 7 0", "all 2 1", "mouse 1 7 0",
                                              "mouse 0 8 0", "mouse 3 8 -3"}));
    EXPECT_NE(all, mouse);
}

}  // namespace
}  // namespace cm::host

/*
 * Tests Timer, a set of keyed callbacks driven by update(delta). Setting a timer and stepping it
 * are separate, and the first update that gives a timer time never fires it, however long the
 * delta. After that, a timer fires when its elapsed time reaches the interval, at most once per
 * update, and starts again from zero until its total is used up. The later tests change the set
 * from inside callbacks, where the key order decides who has already been stepped.
 */
#include "core/Timer.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace cm {
namespace {

// Firings per update for a timer set between frames and stepped with `deltas`.
struct Case {
    const char* name;
    double interval;
    // Number of firings after which the timer is removed; -1 repeats without end.
    int total;
    std::vector<float> deltas;
    std::vector<int> firedAt;  // 1-based update numbers
    bool goneAfter;
};

TEST(Timer, FiringScheduleFollowsTheRules) {
    const Case cases[] = {
        {"interval 2, deltas of 1 s", 2, 1, {1, 1, 1}, {2}, true},
        {"one long delta fires once, in the second update", 0.5, 1, {3, 3}, {2}, true},
        {"interval 0 fires in the second update", 0, 1, {0.016f, 0.016f}, {2}, true},
        {"repeating interval 0 fires every second update", 0, -1, {1, 1, 1, 1, 1}, {2, 4}, false},
        {"total 3 fires at three updates", 1, 3, {1, 1, 1, 1, 1, 1, 1, 1}, {2, 4, 6}, true},
        {"zero deltas postpone", 1, 1, {0, 1, 0, 1}, {3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Timer timer;
        std::vector<int> fired;
        int step = 0;
        // The callback holds step by reference, so it records the number of the update that is
        // running.
        timer.setTimer(
            c.interval, [&] { fired.push_back(step); }, "t", c.total);
        for (float d : c.deltas) {
            ++step;
            timer.update(d);
        }
        // In the zero delta case the first update leaves the elapsed time at 0, so the second acts
        // as the first one and the firing moves to the third.
        EXPECT_EQ(fired, c.firedAt);
        EXPECT_EQ(!timer.getTimer("t").has_value(), c.goneAfter);
    }
}

TEST(Timer, SettingAKeyAgainRestartsIt) {
    Timer timer;
    int fired = 0;
    timer.setTimer(
        1, [&] { ++fired; }, "tick", -1);
    timer.update(1);
    timer.update(1);
    EXPECT_EQ(fired, 1);
    timer.update(0.5f);
    // Drops the half second gathered so far together with the old callback.
    timer.setTimer(
        1, [&] { fired += 10; }, "tick", -1);
    EXPECT_EQ(timer.getTimer("tick")->count, 0);
    timer.update(1);  // first update after the reset never fires
    timer.update(1);
    // One firing of the old callback and one of the new: 1 + 10.
    EXPECT_EQ(fired, 11);
    EXPECT_EQ(timer.count(), 1u);
}

TEST(Timer, KeylessTimersAreNumberedFromOne) {
    Timer timer;
    EXPECT_EQ(timer.setTimer(1, [] {}), TimerKey(1LL));
    EXPECT_EQ(timer.setTimer(1, [] {}), TimerKey(2LL));
    timer.removeAllTimer();
    // Clearing the set also restarts the numbering, so a key kept from before may later name
    // another timer.
    EXPECT_EQ(timer.setTimer(1, [] {}), TimerKey(1LL));
}

TEST(Timer, LeftTimeAndIntervalChanges) {
    Timer timer;
    timer.setTimer(
        0.01, [] {}, "short");
    timer.update(0.016f);
    // 0.01 - 0.016. The time left goes negative because the first update can't fire; the tolerance
    // covers the float delta.
    EXPECT_NEAR(timer.getLeftTime("short"), -0.006, 1e-6);
    EXPECT_EQ(timer.getLeftTime("none"), 0);

    timer.setTimer(
        5, [] {}, "long");
    timer.update(1);
    timer.setTimerInterval("long", 2);
    // The elapsed second is kept when the interval changes, which leaves 2 - 1.
    EXPECT_NEAR(timer.getLeftTime("long"), 1, 1e-9);
    timer.setTimerInterval("none", 2);  // no effect, no failure
    timer.removeTimer("none");
}

TEST(Timer, CallbacksChangingTheSetDuringAnUpdate) {
    Timer timer;
    std::vector<std::string> fired;
    // Keys step in order: "a" runs first and changes the rest.
    timer.setTimer(
        1,
        [&] {
            fired.push_back("a");
            EXPECT_FALSE(timer.getTimer("a"));  // reached its total: already gone
            timer.removeTimer("b");
            // The old c is still waiting for its turn in this update. Replacing it means that
            // neither the old callback nor the new one runs now.
            timer.setTimer(
                0, [&] { fired.push_back("c2"); }, "c");
            timer.setTimer(
                0, [&] { fired.push_back("a2"); }, "a");
        },
        "a");
    timer.setTimer(
        1, [&] { fired.push_back("b"); }, "b");
    timer.setTimer(
        1, [&] { fired.push_back("c"); }, "c");
    timer.update(1);
    timer.update(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
    // Had the new "a" and "c" been stepped in the update that set them, they would fire now.
    timer.update(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
    timer.update(1);
    // The third update was the first for the new a and c, so with interval 0 they fire in the
    // fourth.
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "a2", "c2"}));
}

TEST(Timer, RepeatingTimerSeesItselfCountedAndRemoveAllStopsTheRest) {
    Timer timer;
    int firedB = 0;
    timer.setTimer(
        1,
        [&] {
            // The counters are brought up to date before the callback runs, so it sees its own
            // firing counted and the elapsed time already back at 0.
            EXPECT_EQ(timer.getTimer("a")->count, 1);
            EXPECT_EQ(timer.getTimer("a")->elapsed, 0);
            // b is due in the same update but comes after a, so clearing the set here must keep it
            // from firing.
            timer.removeAllTimer();
        },
        "a", -1);
    timer.setTimer(
        1, [&] { ++firedB; }, "b", -1);
    timer.update(1);
    timer.update(1);
    EXPECT_EQ(firedB, 0);
    EXPECT_EQ(timer.count(), 0u);
    timer.update(1);  // an empty set does nothing
}

TEST(Timer, DeadOwnerAndDestroyedSetStopFiring) {
    auto owner = std::make_unique<Identity>();
    auto timer = Timer::create(owner.get());
    int fired = 0;
    timer->setTimer(
        0, [&] { ++fired; }, "x", -1);
    timer->update(1);
    // The timer would fire in the next update; with its owner gone the set stays silent.
    owner.reset();
    timer->update(1);
    EXPECT_EQ(fired, 0);

    // A callback that destroys its own set ends the update safely.
    auto self = Timer::create();
    // The callback destroys the Timer whose update() is still running, so update() can't touch its
    // members afterwards, and b must not get its turn.
    self->setTimer(
        0, [&] { self.reset(); }, "a");
    self->setTimer(
        0, [&] { ++fired; }, "b");
    self->update(1);
    self->update(1);
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace cm

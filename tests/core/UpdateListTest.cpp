/*
 * Tests UpdateList, which passes a delta to its members, and the object identity it relies on. The
 * delicate part is a member that enters, leaves or dies around a step: leaving takes effect at
 * once, entering waits for the next update, and a destroyed member is dropped by the next update.
 */
#include "core/UpdateList.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace cm {
namespace {

struct Probe : Updatable {
    int calls = 0;
    float lastDelta = 0;
    // Lets a test change the list from inside the member's own step.
    std::function<void()> onUpdate;
    void update(float delta) override {
        ++calls;
        lastDelta = delta;
        if (onUpdate) {
            onUpdate();
        }
    }
};

TEST(UpdateList, EnteredTwiceIsSteppedOncePerUpdate) {
    UpdateList list;
    Probe a;
    list.add(a);
    list.add(a);
    list.update(0.5f);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(a.calls, 1);
    EXPECT_FLOAT_EQ(a.lastDelta, 0.5f);
}

TEST(UpdateList, MembersMayLeaveDuringTheStep) {
    UpdateList list;
    Probe first;
    Probe second;
    list.add(first);
    list.add(second);
    // The first removes itself and the second before the second's turn.
    first.onUpdate = [&] {
        list.remove(first);
        list.remove(second);
    };
    list.update(0.1f);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(list.size(), 0u);
}

TEST(UpdateList, EnteredDuringTheStepWaitsForTheNextUpdate) {
    UpdateList list;
    Probe leaver;
    Probe newcomer;
    list.add(leaver);
    list.add(newcomer);
    // The newcomer has been a member before, so adding it later is a return and not a first entry.
    list.remove(newcomer);
    // Leaves and comes back inside its own step, and brings a member made earlier.
    leaver.onUpdate = [&] {
        list.remove(leaver);
        list.add(leaver);
        list.add(newcomer);
    };
    list.update(0.1f);
    EXPECT_EQ(leaver.calls, 1);
    EXPECT_EQ(newcomer.calls, 0);
    // Without the callback the next update leaves the membership alone, and both get one step.
    leaver.onUpdate = nullptr;
    list.update(0.1f);
    EXPECT_EQ(leaver.calls, 2);
    EXPECT_EQ(newcomer.calls, 1);
}

TEST(UpdateList, DestroyedMemberIsSkippedAndDropped) {
    UpdateList list;
    Probe keeper;
    auto doomed = std::make_unique<Probe>();
    // Entered ahead of the keeper, so the step has to get past the dead entry to reach it.
    list.add(*doomed);
    list.add(keeper);
    doomed.reset();
    // The list isn't told of the destruction, so the dead entry counts until an update clears it.
    EXPECT_EQ(list.size(), 2u);
    list.update(0.1f);
    EXPECT_EQ(keeper.calls, 1);
    EXPECT_EQ(list.size(), 1u);
}

TEST(Identity, CopiesAreOtherObjects) {
    Probe a;
    // The copy takes over the fields but gets an id of its own, so a list holding a doesn't
    // contain b.
    Probe b = a;
    EXPECT_NE(a.objectId(), b.objectId());
    UpdateList list;
    list.add(a);
    EXPECT_FALSE(list.contains(b));
}

}  // namespace
}  // namespace cm

/*
 * Checks a holder that makes one instance of a type on demand, hands out the same one until it is
 * destroyed, and then makes a fresh one. Counters in the test type show how often instances were
 * made and dropped.
 */
#include "core/InstanceSlot.h"

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

namespace cm {
namespace {

// Each test uses a type of its own, so each starts with an empty slot.
template <int Tag>
struct Service {
    static inline int made = 0;
    static inline int dropped = 0;
    // Starts as true, so a false afterwards proves that the destructor ran and found the slot
    // already empty.
    static inline bool seenWhileDropped = true;
    int serial = ++made;
    ~Service() {
        ++dropped;
        seenWhileDropped = InstanceSlot<Service>::find() != nullptr;
    }
};

TEST(InstanceSlot, MakesOnceAndAfterDestroyMakesAFreshOne) {
    using S = Service<0>;
    using Slot = InstanceSlot<S>;
    int makes = 0;
    auto make = [&makes] {
        ++makes;
        return std::make_unique<S>();
    };
    EXPECT_EQ(Slot::find(), nullptr);
    S& first = Slot::get(make);
    EXPECT_EQ(&Slot::get(make), &first);
    EXPECT_EQ(&Slot::get(), &first);
    EXPECT_EQ(makes, 1);

    Slot::destroy();
    EXPECT_EQ(S::dropped, 1);
    EXPECT_FALSE(S::seenWhileDropped);
    EXPECT_EQ(Slot::find(), nullptr);
    Slot::destroy();  // nothing left to drop
    EXPECT_EQ(S::dropped, 1);

    EXPECT_EQ(Slot::get(make).serial, 2);
    EXPECT_EQ(makes, 2);
    Slot::destroy();
}

TEST(InstanceSlot, StartReachesTheStoredInstanceOnceAndAThrowLeavesNone) {
    using S = Service<1>;
    using Slot = InstanceSlot<S>;
    int starts = 0;
    bool fail = true;
    auto start = [&](S& made) {
        ++starts;
        EXPECT_EQ(Slot::find(), &made);
        // The instance must be stored before the start runs; otherwise this inner call would make
        // another one.
        EXPECT_EQ(&Slot::get(), &made);  // no second make from inside the start
        if (fail) {
            throw std::runtime_error("start failed");
        }
    };
    auto make = [] { return std::make_unique<S>(); };

    EXPECT_THROW(Slot::get(make, start), std::runtime_error);
    EXPECT_EQ(Slot::find(), nullptr);
    EXPECT_EQ(S::dropped, 1);

    fail = false;
    S& second = Slot::get(make, start);
    // The instance whose start threw had used serial 1, so this one was newly made.
    EXPECT_EQ(second.serial, 2);
    EXPECT_EQ(&Slot::get(make, start), &second);
    EXPECT_EQ(starts, 2);
    Slot::destroy();
}

}  // namespace
}  // namespace cm

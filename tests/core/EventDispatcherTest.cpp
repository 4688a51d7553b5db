/*
 * Drives the shared event dispatcher through simulated frames and compares a log of deliveries
 * with the expected order. Queued events wait until the update set runs a frame, and the
 * dispatcher stays in that set only while it has work; immediate calls bypass the queue. Because
 * one dispatcher serves all these tests, the fixture resets it before and after each of them.
 */
#include "core/EventDispatcher.h"

#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Log.h"
#include "support/ErrorText.h"

namespace cm {
namespace {

struct Listener : Identity {};

class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before init because it also drops the update set, as the test of early
        // events relies on.
        bus.reset();
        bus.init(app);
        setErrorWriter([this](std::string_view line) { errors.emplace_back(line); });
    }
    void TearDown() override {
        // Handlers made by record hold a pointer to this fixture, so they must be gone before it
        // is destroyed.
        bus.reset();
        setErrorWriter(nullptr);
    }
    // Records "<name>:<key>:<first argument>" for every delivery.
    void record(const Listener& who, const std::string& name, const std::string& key) {
        bus.addListener(who, key, [this, name, key](const EventArgs& a) {
            log.push_back(name + ":" + key + ":" + a[0].toDisplayString());
        });
    }
    void frame() { app.update(1.0f / 60); }

    EventDispatcher& bus = EventDispatcher::instance();
    UpdateList app;
    std::vector<std::string> log;
    std::vector<std::string> errors;
};

// A keyed event raised again keeps its first place but takes the newest arguments: legion_gold was
// raised first, so it comes first, with 3 from its last raise.
TEST_F(EventDispatcherTest, KeyedEventsCoalesceInFirstRaiseOrder) {
    Listener l;
    record(l, "l", "A");
    record(l, "l", "B");
    size_t slots = 0;
    bus.addListener(l, "legion_gold", [&](const EventArgs& a) {
        slots = a.size();
        log.push_back("gold:" + a[0].toDisplayString() + a[3].toDisplayString());
    });
    bus.addEvent("legion_gold", {1});
    bus.addEvent("A", {"first"});
    bus.addEvent("legion_gold", {2});
    bus.addEvent("B", {"b"});
    bus.addEvent("A", {"last"});
    // A handler sees four argument slots, so the fifth is cut off; slots 0 and 3 give the logged
    // 34th.
    bus.addEvent("legion_gold", {3, nullptr, nullptr, "4th", "dropped"});
    EXPECT_TRUE(app.contains(bus));
    EXPECT_TRUE(log.empty());
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"gold:34th", "l:A:last", "l:B:b"}));
    EXPECT_EQ(slots, 4u);
    EXPECT_FALSE(app.contains(bus));
}

// Stack events deliver each raise separately and after the keyed ones, so S with 1 comes behind A
// and B although it was raised first.
TEST_F(EventDispatcherTest, FailingHandlersAreReportedAndDeliveryGoesOn) {
    Listener bad;
    Listener good;
    bus.addListener(bad, "A", [](const EventArgs&) { throw std::runtime_error("keyed failed"); });
    bus.addListener(bad, "S", [](const EventArgs&) { throw std::runtime_error("stack failed"); });
    record(good, "good", "A");
    record(good, "good", "B");
    record(good, "good", "S");
    bus.addStackEvent("S", {1});
    bus.addEvent("A", {0});
    bus.addStackEvent("S", {2});
    bus.addEvent("B", {0});
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"good:A:0", "good:B:0", "good:S:1", "good:S:2"}));
    // One report is three lines, a rule, the text and a rule. Three failures make nine lines, with
    // the texts at 1, 4 and 7.
    ASSERT_EQ(errors.size(), 9u);
    EXPECT_EQ(test::errorArguments(errors[1]), "event \"A\": keyed failed");
    EXPECT_EQ(test::errorArguments(errors[4]), "event \"S\": stack failed");
}

TEST_F(EventDispatcherTest, RaisingDuringAPassWaitsForTheNextFrame) {
    Listener l;
    int passes = 0;
    bus.addListener(l, "again", [&](const EventArgs&) {
        if (++passes == 1) {
            bus.addEvent("again");
            // callEvent delivers before it returns, even inside a pass, whereas the addEvent above
            // waits for the next frame.
            bus.callEvent("nested", {"now"});
            log.push_back("after nested");
        }
    });
    record(l, "l", "nested");
    bus.addEvent("again");
    frame();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"l:nested:now", "after nested"}));
    EXPECT_TRUE(app.contains(bus));
    frame();
    EXPECT_EQ(passes, 2);
    EXPECT_FALSE(app.contains(bus));
}

// Changes take effect within the running pass: the closed dialog gets neither E nor F, and the
// replaced listener runs its new handler. A listener added for E during E misses that delivery but
// receives F, which comes later in the same pass.
TEST_F(EventDispatcherTest, ListenerChangesDuringAPass) {
    Listener first;
    Listener dialog;
    Listener replaced;
    Listener late;
    // The first listener closes the dialog, replaces another's handler and adds one.
    bus.addListener(first, "E", [&](const EventArgs&) {
        log.push_back("first");
        bus.removeAllListener(dialog);
        bus.addListener(replaced, "E", [&](const EventArgs&) { log.push_back("replacement"); });
        record(late, "late", "E");
        record(late, "late", "F");
    });
    record(dialog, "dialog", "E");
    record(dialog, "dialog", "F");
    record(replaced, "replaced", "E");
    bus.addEvent("E", {1});
    bus.addEvent("F", {2});
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "replacement", "late:F:2"}));
    EXPECT_FALSE(bus.hasListener(dialog));

    // Clearing a pair never set changes nothing else.
    bus.removeListener(late, "never");
    log.clear();
    bus.callEvent("F", {3});
    EXPECT_EQ(log, (std::vector<std::string>{"late:F:3"}));
}

TEST_F(EventDispatcherTest, ImmediateDeliveryIsUnprotectedAndSkipsDeadListeners) {
    auto gone = std::make_unique<Listener>();
    Listener l;
    record(*gone, "gone", "now");
    record(l, "l", "now");
    // The listener is destroyed without being removed from the bus, so delivery has to notice by
    // itself that it is gone.
    gone.reset();
    bus.dispatcher("now", Value("one"));
    EXPECT_EQ(log, (std::vector<std::string>{"l:now:one"}));
    EXPECT_FALSE(app.contains(bus));

    bus.addListener(l, "bad", [](const EventArgs&) { throw std::runtime_error("up"); });
    // Outside the queue nothing catches a handler's exception; it reaches the caller.
    EXPECT_THROW(bus.callEvent("bad"), std::runtime_error);
}

TEST_F(EventDispatcherTest, EventsQueuedBeforeInitWaitForIt) {
    // Undoes the init from SetUp, so the event is raised while the bus has no update set to enter.
    bus.reset();
    Listener l;
    record(l, "l", "early");
    bus.addEvent("early", {1});
    frame();
    EXPECT_TRUE(log.empty());
    bus.init(app);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"l:early:1"}));
}

TEST_F(EventDispatcherTest, AGoneUpdateSetIsNeverTouched) {
    // A new set made where the gone one stood: a dispatcher that kept only the address would enter it.
    alignas(UpdateList) std::byte storage[sizeof(UpdateList)];
    UpdateList* gone = new (storage) UpdateList;
    bus.init(*gone);
    // Placement new needs explicit destructor calls, because the byte array does not run them.
    gone->~UpdateList();
    UpdateList* successor = new (storage) UpdateList;
    bus.addEvent("late");
    EXPECT_EQ(successor->size(), 0u);
    bus.reset();
    successor->~UpdateList();
}

}  // namespace
}  // namespace cm

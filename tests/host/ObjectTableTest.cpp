/*
 * Checks how the table creates, finds and destroys host objects through handles made of an index
 * and a generation. Probes write their ids to a shared vector as they die and the garbage notice
 * collects handles in a second one, so a test can compare what went, in which order, and what was
 * reported. Destruction comes from an explicit destroy, a last release, a clear, or a flush once
 * the callbacks have ended.
 */
#include "host/ObjectTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace cm::host {
namespace {

// Records its destruction; may own another object of the table, as a parent owns its child.
struct Probe : HostObject {
    Probe(std::vector<int>& log_, int id_, ObjectTable* table_ = nullptr, Handle child_ = {})
        : log(log_), id(id_), table(table_), child(child_) {}
    ~Probe() override {
        // Logging comes before the child is destroyed, so a parent's id stands ahead of its
        // child's.
        log.push_back(id);
        if (table) {
            table->destroy(child);
        }
    }
    std::vector<int>& log;
    int id;
    ObjectTable* table;
    Handle child;
};

struct ObjectTableTest : ::testing::Test {
    // Before the table: its objects write here when it goes.
    std::vector<int> destroyed;
    // Handles passed to the garbage notice, in order. It must outlive the table too, because the
    // notice writes to it.
    std::vector<Handle> notices;
    ObjectTable table;

    void SetUp() override {
        table.setGarbageNotice([this](Handle h) { notices.push_back(h); });
    }
};

TEST_F(ObjectTableTest, StaleHandleIsDetectedAndItsSlotIsReusedUnderANewGeneration) {
    Handle a = table.make<Probe>("Node", destroyed, 1);
    ASSERT_TRUE(table.contains(a));
    EXPECT_NE(table.get<Probe>(a), nullptr);
    table.destroy(a);
    EXPECT_FALSE(table.contains(a));
    EXPECT_EQ(table.find(a), nullptr);
    EXPECT_THROW(table.require(a), std::logic_error);

    Handle b = table.make<Probe>("Node", destroyed, 2);
    EXPECT_EQ(b.index, a.index);
    // The index is the same for both, so only the generation keeps the old handle from naming the
    // second probe.
    EXPECT_NE(b.generation, a.generation);
    EXPECT_EQ(table.find(a), nullptr);
    Probe* second = table.get<Probe>(b);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, 2);
    // A stale handle changes nothing.
    table.destroy(a);
    table.release(a);
    table.initScriptID(a);
    EXPECT_TRUE(table.contains(b));
    // Only the first probe has died: the stale destroy and release did not reach its successor in
    // the slot.
    EXPECT_EQ(destroyed, std::vector<int>{1});
}

TEST_F(ObjectTableTest, NullHandleNamesNothing) {
    EXPECT_FALSE(table.contains(kNullHandle));
    EXPECT_EQ(table.typeId(kNullHandle), 0u);
    EXPECT_EQ(table.typeName(kNullHandle), "");
    table.destroy(kNullHandle);
    EXPECT_EQ(table.size(), 0u);
}

TEST_F(ObjectTableTest, TypesAreEnteredOnceByName) {
    Handle node = table.make<Probe>("Node", destroyed, 1);
    Handle sprite = table.make<Probe>("Sprite", destroyed, 2);
    EXPECT_EQ(table.typeId(node), table.typeIdFor("Node"));
    EXPECT_NE(table.typeId(node), table.typeId(sprite));
    EXPECT_EQ(table.typeName(sprite), "Sprite");
    EXPECT_EQ(table.typeNameOf(table.typeIdFor("Sprite")), "Sprite");
    EXPECT_EQ(table.typeNameOf(999), "");
}

TEST_F(ObjectTableTest, GarbageNoticeOnlyForObjectsWithAWrapper) {
    Handle plain = table.make<Probe>("Node", destroyed, 1);
    Handle wrapped = table.make<Probe>("Node", destroyed, 2);
    table.initScriptID(wrapped);
    EXPECT_TRUE(table.hasScriptID(wrapped));
    EXPECT_FALSE(table.hasScriptID(plain));
    table.destroy(plain);
    table.destroy(wrapped);
    EXPECT_EQ(notices, std::vector<Handle>{wrapped});
    // The notice's handle already reads as stale: the object is gone.
    EXPECT_FALSE(table.contains(notices[0]));
}

TEST_F(ObjectTableTest, DestructionDuringACallbackWaitsForTheEndOfTheFrame) {
    Handle a = table.make<Probe>("Node", destroyed, 1);
    Handle b = table.make<Probe>("Node", destroyed, 2);
    table.initScriptID(a);
    {
        ObjectTable::CallbackScope outer(table);
        {
            ObjectTable::CallbackScope inner(table);
            table.destroy(b);
        }
        table.destroy(a);
        table.destroy(a);  // asked twice, destroyed once
        EXPECT_TRUE(table.contains(a));
        EXPECT_TRUE(table.isDestroyPending(a));
        // Closing the inner scope does not free b, because the outer one is still open.
        EXPECT_NE(table.get<Probe>(b), nullptr);
        EXPECT_TRUE(destroyed.empty());
        EXPECT_TRUE(notices.empty());
    }
    EXPECT_FALSE(table.inCallback());
    table.flushDeferred();
    // Objects go in the order they were asked for: b, with id 2, inside the inner scope, then a.
    // Only a has a script ID, so it alone gives a notice.
    EXPECT_EQ(destroyed, (std::vector<int>{2, 1}));
    EXPECT_EQ(notices, std::vector<Handle>{a});
    EXPECT_EQ(table.size(), 0u);
}

TEST_F(ObjectTableTest, AnOwnerDestroysWhatItOwns) {
    Handle child = table.make<Probe>("Node", destroyed, 2);
    Handle parent = table.make<Probe>("Node", destroyed, 1, &table, child);
    table.initScriptID(child);
    // The parent's destructor calls back into the same table to destroy the child, so a destroy
    // must work while another is under way.
    table.destroy(parent);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
    EXPECT_FALSE(table.contains(child));
    EXPECT_EQ(notices, std::vector<Handle>{child});
}

TEST_F(ObjectTableTest, LastReleaseDestroys) {
    Handle action = table.make<Probe>("Action", destroyed, 1);
    table.retain(action);
    // Making the object already counts as one reference, so a single retain gives 2 and it takes
    // two releases to end it.
    EXPECT_EQ(table.retainCount(action), 2);
    table.release(action);
    EXPECT_TRUE(table.contains(action));
    table.release(action);
    EXPECT_FALSE(table.contains(action));
    EXPECT_EQ(destroyed, std::vector<int>{1});
}

TEST_F(ObjectTableTest, ClearDestroysEverything) {
    Handle a = table.make<Probe>("Node", destroyed, 1);
    table.make<Probe>("Node", destroyed, 2);
    table.initScriptID(a);
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    // Only the number is compared, so the test does not fix the order in which clear destroys.
    EXPECT_EQ(destroyed.size(), 2u);
    EXPECT_EQ(notices, std::vector<Handle>{a});
}

}  // namespace
}  // namespace cm::host

/*
 * Checks how host handles are mapped to wrappers: which class a wrapper gets, when an entry is
 * made or replaced, and what the garbage notice cleans up. Two small wrapper classes are entered
 * under host type names, and castNode() then picks one by the host object's type. The object table
 * is shared by the process and the model is global, so both are reset around each test.
 */
#include "engine/ObjectRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace cm {
namespace {

struct TestNode : Wrapper, Updatable {
    int updates = 0;
    void update(float) override { ++updates; }
};
struct TestSprite : TestNode {};

// An action that notes the order in which the host lets it go.
struct ActionProbe : host::HostObject {
    ActionProbe(std::vector<int>& log_, int id_) : log(log_), id(id_) {}
    ~ActionProbe() override { log.push_back(id); }
    // A reference to the test's own vector, which has to outlive the host object because the
    // destructor writes to it.
    std::vector<int>& log;
    int id;
};

struct ObjectRegistryTest : ::testing::Test {
    host::ObjectTable& table = host::ObjectTable::shared();
    NodeClassOf<TestNode> nodeClass{"Node"};
    NodeClassOf<TestSprite> spriteClass{"Sprite"};

    // The classes are entered after the reset and the install, since a reset gives each test a
    // model in which "Node" can be entered again.
    void SetUp() override {
        resetObjectModel();
        installObjectModel();
        addCppNodeClass(nodeClass);
        addCppNodeClass(spriteClass);
    }
    // The model is reset while nodeClass and spriteClass still exist, because the class list holds
    // their addresses.
    void TearDown() override {
        table.clear();
        resetObjectModel();
    }
    host::Handle makeHostNode(const char* type = "Node") { return table.make<host::HostObject>(type); }
};

// The host type "Sprite" selects TestSprite. Later casts of the same handle return the first
// wrapper, also with the auto child flag, and a null handle gives null.
TEST_F(ObjectRegistryTest, CastNodeMakesOneWrapperPerHandleOfTheEnteredClass) {
    host::Handle h = makeHostNode("Sprite");
    Ref<Wrapper> first = castNode(h);
    ASSERT_TRUE(first);
    EXPECT_NE(dynamic_cast<TestSprite*>(first.get()), nullptr);
    EXPECT_EQ(first->nodeClass(), &spriteClass);
    EXPECT_EQ(first->handle(), h);
    EXPECT_EQ(castNode(h), first);
    EXPECT_EQ(castNode(h, true), first);
    EXPECT_TRUE(table.hasScriptID(h));
    EXPECT_EQ(castNode(host::kNullHandle), nullptr);
}

TEST_F(ObjectRegistryTest, CastNodeOfAnUnenteredTypeNamesTheType) {
    host::Handle h = makeHostNode("ParticleSystem");
    try {
        castNode(h);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "no engine class found: ParticleSystem");
    }
    // The failed lookup must leave no half-made entry behind.
    EXPECT_TRUE(objectRegistry().empty());
}

TEST_F(ObjectRegistryTest, AutoChildTakesTheResolversClass) {
    setAutoChildClassResolver(
        [&](host::Handle, const NodeClass&) -> const NodeClass& { return spriteClass; });
    // The host type is "Node", which alone would give a TestNode. With the flag set, the
    // resolver's answer decides.
    Ref<Wrapper> child = castNode(makeHostNode("Node"), true);
    EXPECT_NE(dynamic_cast<TestSprite*>(child.get()), nullptr);
}

TEST_F(ObjectRegistryTest, ClassesAreEnteredByTheHostsClassEntryOnce) {
    NodeClassOf<TestNode> text{"UI.Text"};
    addCppNodeClass(text);
    // The dot is dropped before the type id is looked up, so "UI.Text" is entered as "UIText".
    EXPECT_EQ(text.className, "UIText");
    EXPECT_EQ(text.classID, table.typeIdFor("UIText"));
    EXPECT_EQ(cppNodeClassList().at(text.classID), &text);

    NodeClassOf<TestNode> again{"Node"};
    try {
        addCppNodeClass(again);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "must not be register");
    }
    // The refused second entry leaves the first class in place.
    EXPECT_EQ(cppNodeClassList().at(nodeClass.classID), &nodeClass);
}

TEST_F(ObjectRegistryTest, TempWrapperStaysOutsideTheRegistry) {
    host::Handle h = makeHostNode();
    Ref<Wrapper> temp = castTempNode(h);
    ASSERT_TRUE(temp);
    EXPECT_EQ(temp->handle(), h);
    EXPECT_EQ(temp->nodeClass(), &nodeClass);
    EXPECT_EQ(objectRegistry().count(h), 0u);
    EXPECT_FALSE(table.hasScriptID(h));
    // The temporary wrapper was never entered, so a regular cast builds a second one for the same
    // handle.
    EXPECT_NE(castNode(h), temp);
}

// Two wrappers share one handle afterwards, but lookups find only the new one; the old one is not
// killed by being replaced.
TEST_F(ObjectRegistryTest, RegisteringAgainReplacesTheEntryAndTheOldWrapperKeepsItsHandle) {
    host::Handle h = makeHostNode();
    Ref<Wrapper> old = registerObject(h);
    auto fresh = registerObject(h, &nodeClass, std::make_shared<TestNode>());
    EXPECT_EQ(objectRegistry().at(h), fresh);
    EXPECT_EQ(old->handle(), h);
    EXPECT_EQ(fresh->nodeClass(), &nodeClass);
}

TEST_F(ObjectRegistryTest, GarbageNoticeKillsTheWrapperUnschedulesItAndReleasesItsActionsInOrder) {
    host::Handle h = makeHostNode();
    auto node = std::dynamic_pointer_cast<TestNode>(castNode(h));
    ASSERT_TRUE(node);
    UpdateList list;
    list.add(*node);
    node->setSchedule(&list);
    std::vector<int> released;
    for (int id : {1, 2, 3}) {
        host::Handle action = table.make<ActionProbe>("Action", released, id);
        node->_actions.push_back(action);
    }
    host::Handle shared = node->_actions[1];
    table.retain(shared);  // held elsewhere too: loses one reference only

    // Detached but not destroyed: still mapped, already dead.
    node->setHandle(host::kNullHandle);
    EXPECT_EQ(objectRegistry().count(h), 1u);

    // The notice finds the wrapper through the registry entry for h, so the cleanup works even
    // though the wrapper's own handle is already null.
    table.destroy(h);
    EXPECT_EQ(objectRegistry().count(h), 0u);
    EXPECT_FALSE(node->alive());
    EXPECT_FALSE(list.contains(*node));
    EXPECT_EQ(node->schedule(), nullptr);
    EXPECT_TRUE(node->_actions.empty());
    // Actions 1 and 3 lose their last reference, in list order. Action 2 drops from two references
    // to one and is destroyed only by the release below.
    EXPECT_EQ(released, (std::vector<int>{1, 3}));
    table.release(shared);
    EXPECT_EQ(released, (std::vector<int>{1, 3, 2}));

    onGarbageNotice(h);  // no entry: nothing happens
    EXPECT_TRUE(objectRegistry().empty());
}

}  // namespace
}  // namespace cm

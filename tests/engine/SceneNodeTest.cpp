#include "engine/SceneNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/SceneFixture.h"
#include "host/ObjectTable.h"
#include "host/Scene.h"

namespace cm {
namespace {

// Notes every delta it is stepped with.
struct Probe : Node {
    static constexpr std::string_view kModuleName = "Probe";
    void update(float delta) override {
        deltas.push_back(delta);
        if (onUpdate) {
            onUpdate();
        }
    }
    std::vector<float> deltas;
    std::function<void()> onUpdate;
};

struct SceneNodeTest : test::SceneFixture {
    Ref<SceneNode> scene;
    void SetUp() override {
        SceneFixture::SetUp();
        registerProbe("Main");
        scene = manager().runWithSceneName("Main");
        frame();
    }
};

TEST_F(SceneNodeTest, TheFrameDeltaReachesTimersAndTheUpdateListClamped) {
    struct Case {
        float delta;
        float stepped;
        int framesForTimer;  // a 0.05 s timer: never on its first update, then by the clamped time
    };
    for (const Case& c : {Case{0.001f, 1.0f / 60, 3}, Case{0.05f, 0.05f, 2}, Case{0.5f, 0.1f, 2}}) {
        Ref<Probe> probe = Node::createAs<Probe>();
        scene->addChild(*probe);
        ASSERT_TRUE(scene->addToUpdateList(*probe));
        int fired = 0;
        scene->setTimer(0.05, [&](SceneNode& s) {
            EXPECT_EQ(&s, scene.get());
            ++fired;
        });
        int count = 0;
        while (fired == 0 && count < 10) {
            frame(c.delta);
            ++count;
        }
        EXPECT_EQ(count, c.framesForTimer) << c.delta;
        ASSERT_FALSE(probe->deltas.empty());
        EXPECT_FLOAT_EQ(probe->deltas.front(), c.stepped) << c.delta;
        probe->removeFromParent();
    }
}

TEST_F(SceneNodeTest, TheUpdateListForgetsNodesThatAreGone) {
    Ref<Probe> kept = Node::createAs<Probe>();
    Ref<Probe> removed = Node::createAs<Probe>();
    Ref<Probe> plain = Node::createAs<Probe>();
    for (const Ref<Probe>& p : {kept, removed, plain}) {
        scene->addChild(*p);
    }
    scene->addToUpdateList(*kept);
    scene->addToUpdateList(*removed);
    // A plain node without an owner schedules into the running scene's list.
    ASSERT_TRUE(plain->scheduleUpdate());
    EXPECT_EQ(plain->scheduledList(), scene->updateList());
    removed->removeFromParent();
    frame();
    EXPECT_EQ(kept->deltas.size(), 1u);
    EXPECT_EQ(plain->deltas.size(), 1u);
    EXPECT_TRUE(removed->deltas.empty());
    EXPECT_EQ(scene->updateList()->size(), 2u);
    scene->removeFromUpdateList(*kept);
    frame();
    EXPECT_EQ(kept->deltas.size(), 1u);
}

// A car off the stage (its parent not in the scene), in the scene's list or an owner's, removed by
// a member stepped before it: it is not stepped in that frame nor later, though the host keeps it.
TEST_F(SceneNodeTest, ANodeRemovedOffTheStageLeavesItsListAtOnce) {
    UpdateList ownerList;
    for (UpdateList* owner : {static_cast<UpdateList*>(nullptr), &ownerList}) {
        Ref<Probe> remover = Node::createAs<Probe>();
        scene->addChild(*remover);
        Ref<Node> offStage = Node::create();
        offStage->retain();
        Ref<Probe> car = Node::createAs<Probe>();
        offStage->addChild(*car);
        car->retain();
        const host::Handle carHandle = car->handle();
        for (const Ref<Probe>& p : {remover, car}) {
            ASSERT_TRUE(p->scheduleUpdate(owner));
        }
        UpdateList* list = car->scheduledList();
        ASSERT_NE(list, nullptr);
        remover->onUpdate = [&] { car->removeFromParent(); };
        for (int i = 0; i < 2; ++i) {
            owner ? owner->update(1.0f / 60) : frame();
        }
        EXPECT_EQ(remover->deltas.size(), 2u);
        EXPECT_TRUE(car->deltas.empty()) << (owner ? "owner's list" : "scene's list");
        EXPECT_FALSE(list->contains(*car));
        EXPECT_EQ(car->scheduledList(), nullptr);
        host::ObjectTable::shared().release(carHandle);
        offStage->release();
        remover->removeFromParent();
    }
}

// Scheduled through a Node, a scene keeps the host's per-frame call and enters no list (its own list
// would step it from inside its own step).
TEST_F(SceneNodeTest, AScheduledSceneIsInNoUpdateList) {
    Ref<Probe> probe = Node::createAs<Probe>();
    scene->addChild(*probe);
    ASSERT_TRUE(scene->addToUpdateList(*probe));
    Node& asNode = *scene;
    EXPECT_TRUE(asNode.scheduleUpdate());
    ASSERT_EQ(scene->scheduledList(), nullptr);
    frame();
    EXPECT_EQ(probe->deltas.size(), 1u);
    asNode.unscheduleUpdate();
    frame();
    EXPECT_EQ(probe->deltas.size(), 1u);
}

TEST_F(SceneNodeTest, LeavingTheStageDropsTheUpdateListAndTheEventHandlers) {
    std::vector<double> heard;
    scene->addListener("legion_gold", [&](SceneNode& s, const EventArgs& args) {
        EXPECT_EQ(&s, scene.get());
        heard.push_back(args[0].asNumber());
    });
    scene->addListener("other", [&](SceneNode&, const EventArgs&) { heard.push_back(-1); });
    scene->removeListener("other");
    EventDispatcher::instance().callEvent("legion_gold", {Value(3)});
    EventDispatcher::instance().callEvent("other");
    EXPECT_EQ(heard, std::vector<double>{3});

    Ref<Probe> probe = Node::createAs<Probe>();
    scene->addChild(*probe);
    scene->addToUpdateList(*probe);
    Director::getInstance().replaceScene(*SceneNode::create());
    frame();
    EXPECT_EQ(made[0]->exits, 1);
    EXPECT_EQ(scene->updateList(), nullptr);
    EXPECT_EQ(probe->scheduledList(), nullptr);
    EventDispatcher::instance().callEvent("legion_gold", {Value(4)});
    EXPECT_EQ(heard, std::vector<double>{3});
    EXPECT_FALSE(scene->addToUpdateList(*probe));
    EXPECT_TRUE(loggedErrorContaining("update list is gone"));
}

TEST_F(SceneNodeTest, ASceneHandleMetAnywhereGetsTheSceneClass) {
    Ref<Node> child = Node::create();
    scene->addChild(*child);
    EXPECT_EQ(child->getParent(), scene);
    // A host scene the engine layer has not met yet.
    host::Handle fresh = Director::getInstance().sceneGraph().create<host::Scene>().handle();
    EXPECT_NE(std::dynamic_pointer_cast<SceneNode>(Node::castNode(fresh)), nullptr);
}

}  // namespace
}  // namespace cm

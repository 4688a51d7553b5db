// A bound node shows the badge picture at its top-right corner while its topic is lit.

#include "player/NodeRedDot.h"

#include <gtest/gtest.h>

#include "engine/NodeFixture.h"

namespace cm::test {
namespace {

// Gives each test a running scene with a 100 by 50 button. The badge tree is shared by the
// process, so it is emptied before and after each test, and dots() asks for the instance anew
// rather than holding a reference across a reset.
struct NodeRedDotTest : NodeFixture {
    Ref<Node> scene = runScene();
    Ref<Node> button = Node::create();

    NodeRedDotTest() {
        loadSpriteModule();
        RedDotManager::reset();
        button->setContentSize(100, 50);
        scene->addChild(*button);
    }
    ~NodeRedDotTest() override { RedDotManager::reset(); }
    static RedDotManager& dots() { return RedDotManager::instance(); }
};

TEST_F(NodeRedDotTest, LitTopicShowsThePictureAtTheCornerAndDarkRemovesIt) {
    NodeRedDot badge(button);
    dots().addBind({"shop"}, badge);
    EXPECT_FALSE(badge.picture());

    dots().state({"shop"}).set(true);
    ASSERT_TRUE(badge.picture());
    EXPECT_EQ(badge.picture()->getParent(), button);
    // Without a placement record the picture sits 5 inside the top-right corner: 100 - 5 = 95 and
    // 50 - 5 = 45.
    EXPECT_DOUBLE_EQ(badge.picture()->getPositionX(), 95);
    EXPECT_DOUBLE_EQ(badge.picture()->getPositionY(), 45);
    EXPECT_EQ(button->getChildrenCount(), 1);

    dots().state({"shop"}).set(false);
    EXPECT_FALSE(badge.picture());
    EXPECT_EQ(button->getChildrenCount(), 0);
}

TEST_F(NodeRedDotTest, PlacementRecordMovesOrdersAndScalesThePicture) {
    NodeRedDot badge(button);
    // Lit before the binding, so addBind itself has to show the picture; no later change of state
    // would do it.
    dots().state({"quest"}).set(true);
    dots().addBind({"quest"}, badge, RedDotInfo{-20, 4, 3, 0.5});
    ASSERT_TRUE(badge.picture());
    // Offsets count from the corner itself, not from the default place: 100 - 20 = 80 and 50 + 4 =
    // 54.
    EXPECT_DOUBLE_EQ(badge.picture()->getPositionX(), 80);
    EXPECT_DOUBLE_EQ(badge.picture()->getPositionY(), 54);
    EXPECT_DOUBLE_EQ(badge.picture()->getScaleX(), 0.5);
}

TEST_F(NodeRedDotTest, LeavingTheScreenEndsTheBinding) {
    NodeRedDot badge(button);
    dots().state({"shop"}).set(true);
    dots().addBind({"shop"}, badge);
    // Ends the binding but leaves the picture on the button, which is why one child remains after
    // the topic goes dark.
    badge.onNodeExit();
    EXPECT_FALSE(dots().isBound(badge));
    dots().state({"shop"}).set(false);  // no longer reaches the node
    EXPECT_EQ(button->getChildrenCount(), 1);
}

}  // namespace
}  // namespace cm::test

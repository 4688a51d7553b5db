// The badge tree: counting, binding and the rule queue.

#include "player/RedDotManager.h"

#include <gtest/gtest.h>

#include "player/PlayerFixture.h"

namespace cm::test {
namespace {

// Keeps every call, so a test can tell a repeated or missing notice from a correct final state.
struct BadgeNode : RedDotNode {
    void showRedDot(bool isShow, const std::optional<RedDotInfo>& info) override {
        shows.push_back(isShow);
        lastInfo = info;
    }
    std::vector<bool> shows;
    std::optional<RedDotInfo> lastInfo;
};

class RedDotManagerTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        player();
    }
    // Bound when the fixture is constructed, ahead of SetUp; the fixture resets the manager only
    // in TearDown, after the test body is done with it.
    RedDotManager& dots = RedDotManager::instance();
};

TEST_F(RedDotManagerTest, InnerTopicsCountTheirLitLeaves) {
    RedDotState& x = dots.state({"a", "b", "x"});
    RedDotState& y = dots.state({"a", "b", "y"});
    x.set(true);
    y.set(true);
    // Setting a lit leaf again must not count twice: the inner topics stay at 2, not 3.
    x.set(true);
    EXPECT_EQ(dots.state({"a"}).count(), 2);
    EXPECT_EQ(dots.state({"a", "b"}).count(), 2);
    x.set(false);
    // The second false changes nothing either; otherwise it would take away the count that belongs
    // to y and darken the branch.
    x.set(false);
    EXPECT_EQ(dots.hasRedDot({"a", "b"}), true);
    y.set(false);
    EXPECT_EQ(dots.hasRedDot({"a"}), false);
    // The empty path asks about the root, which is lit when anything below it is.
    EXPECT_EQ(dots.hasRedDot({}), false);
    EXPECT_EQ(dots.state({"a"}).count(), 0);
}

TEST_F(RedDotManagerTest, AskingAnUnusedPathMakesNothing) {
    // hasRedDot only looks, whereas state creates the topics along its path. The number 3 and the
    // text "3" are different keys.
    EXPECT_FALSE(dots.hasRedDot({"shop", 3}));
    EXPECT_TRUE(dots.root().children().empty());
    dots.state({"shop", 3}).set(true);
    EXPECT_EQ(dots.hasRedDot({}), true);
    EXPECT_FALSE(dots.hasRedDot({"shop", "3"}));
}

TEST_F(RedDotManagerTest, BoundNodesFollowTheirTopicUntilUnboundOrGone) {
    BadgeNode node;
    dots.state({"lit"}).set(true);
    // Binding reports the topic's present state at once, so a lit topic gives true and the dark
    // one below gives false without any change.
    dots.addBind({"lit"}, node);
    EXPECT_EQ(node.shows, (std::vector<bool>{true}));
    EXPECT_FALSE(node.lastInfo);

    RedDotInfo info{-3, -4, 2, 0.5};
    dots.addBind({"dark"}, node, info);
    EXPECT_EQ(node.shows, (std::vector<bool>{true, false}));
    dots.state({"dark"}).set(true);
    EXPECT_EQ(node.shows.back(), true);
    EXPECT_EQ(node.lastInfo->zorder, 2);

    dots.onNodeExit(node);
    EXPECT_FALSE(dots.isBound(node));
    // The node has seen true, false, true; once it is gone, neither this change nor a second
    // unbinding adds a fourth entry.
    dots.state({"dark"}).set(false);
    EXPECT_EQ(node.shows.size(), 3u);
    dots.removeBind(node);
    EXPECT_EQ(node.shows.size(), 3u);
}

TEST_F(RedDotManagerTest, QueuedRulesRunOnceAtTheNextUpdate) {
    dots.addUpdateEvent("heroHeart");
    dots.addUpdateEvent("heroHeart");
    // Queuing a rule evaluates nothing; the topic lights only when the frame runs the update set.
    EXPECT_FALSE(dots.hasRedDot({"heroHeart"}));
    frame();
    EXPECT_EQ(dots.hasRedDot({"heroHeart", "goldBless1"}), true);
    EXPECT_EQ(dots.hasRedDot({"heroHeart", "goldBless10"}), false);
    EXPECT_EQ(dots.state({"heroHeart"}).count(), 1);
    // The diamonds light two more topics, taking the count from 1 to 3. updateAllState evaluates
    // the rules at once, with no frame in between.
    legion().addDiamond(BigInt(10), "test");
    dots.updateAllState();
    EXPECT_EQ(dots.state({"heroHeart"}).count(), 3);
    EXPECT_EQ(dots.hasRedDot({"depot", "chest", 133}), false);
    EXPECT_FALSE(dots.canOpenChest(121));
    // Drops earlier log lines so that the single line left is the one from printStates, which
    // holds the nested topics as well.
    lines.clear();
    dots.printStates();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("goldBless10"), std::string::npos);
}

}  // namespace
}  // namespace cm::test

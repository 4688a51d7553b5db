/*
 * Checks the tutorial steps and the walk along their next links. Given a starting step and a
 * function that tells whether a flag is set, walkChain returns the first step still to be shown,
 * or nothing when the chain runs out.
 */
#include "player/Metadata/GuideMeta.h"

#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "MetaTestReader.h"

namespace cm {
namespace {

using GuideMetaTest = test::RepositoryTables;

// The returned function owns the set, so it stays valid after this call ends.
auto flagsSet(std::set<std::string> flags) {
    return [flags = std::move(flags)](const std::string& flag) { return flags.count(flag) > 0; };
}

TEST_F(GuideMetaTest, StepsAndTheNewbieChain) {
    const GuideMeta& guide = GuideMeta::get();
    EXPECT_EQ(guide.find(1401)->name, "golddenPig");
    EXPECT_EQ(guide.find(1401)->type, GuideMeta::kFeature);
    EXPECT_EQ(guide.find(2002)->type, GuideMeta::kMarkedOnScreen);
    EXPECT_EQ(guide.find(9001)->type, GuideMeta::kRepeating);
    EXPECT_EQ(guide.find(1234), nullptr);
    std::vector<int> chain;
    // A next of 0 ends the chain.
    for (int id = 1001; id != 0; id = guide.find(id)->next) {
        chain.push_back(id);
    }
    EXPECT_EQ(chain, (std::vector<int>{1001, 2001, 3001, 3002, 4001, 5001, 6001, 6002}));
}

TEST_F(GuideMetaTest, WalkingSkipsFinishedNewbieSteps) {
    const GuideMeta& guide = GuideMeta::get();
    EXPECT_EQ(guide.walkChain(1001, flagsSet({})), 1001);
    // The five flags finish the first five steps of the chain, 1001 to 4001, so the walk stops at
    // the sixth.
    EXPECT_EQ(
        guide.walkChain(1001, flagsSet({"buyCar", "mergeCar1", "takeOff1", "showFinishTips", "speedBuff"})),
        5001);
    // 6002 is the last step; once finished there is nothing after it.
    EXPECT_FALSE(guide.walkChain(6002, flagsSet({"takeOff2"})));
    // Feature and repeating steps go on screen whatever their flag says.
    EXPECT_EQ(guide.walkChain(1101, flagsSet({"vip"})), 1101);
    EXPECT_EQ(guide.walkChain(8001, flagsSet({"takeOff"})), 8001);
    EXPECT_FALSE(guide.walkChain(4242, flagsSet({})));
}

TEST(GuideMeta, AChainThatLoopsBackEnds) {
    const GuideMeta guide = GuideMeta::fromJson(nlohmann::json::parse(
        R"({"1": {"name": "a", "type": 1, "next": 2}, "2": {"name": "b", "type": 1, "next": 1}, "x": {}})"));
    // With every flag set, 1 and 2 lead to each other for ever, so the walk has to notice the loop
    // and return nothing.
    EXPECT_FALSE(guide.walkChain(1, [](const std::string&) { return true; }));
    EXPECT_EQ(guide.walkChain(1, flagsSet({"a"})), 2);
}

}  // namespace
}  // namespace cm

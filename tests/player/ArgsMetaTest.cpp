/*
 * Checks the loaded constants and two weighted draws, one for the wheel and one for the slot
 * prize. The draws receive their random choice as a function, and FixedPick supplies one that
 * records the weights it is given and returns a preset answer. The tests can thus verify both the
 * weights sent and the way a position becomes a result.
 */
#include "player/Metadata/ArgsMeta.h"

#include <numeric>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "MetaTestReader.h"

namespace cm {
namespace {

using ArgsMetaTest = test::RepositoryTables;

TEST_F(ArgsMetaTest, Constants) {
    const ArgsMeta& args = ArgsMeta::get();
    EXPECT_EQ(args.speedBuffDuration, 150);
    EXPECT_EQ(args.touchSpeedDuration, 1.5);
    EXPECT_EQ(args.limitGoldRatio, 0.1);
    EXPECT_EQ(args.maxDiscount, 0.3);
    EXPECT_EQ(args.recycleRatio, 0.8);
    EXPECT_EQ(args.vipUnlockLevel, 5);
    EXPECT_EQ(args.evaluateReward, 20);
    EXPECT_EQ(args.luckyStar, (std::vector<double>{2, 1, 2, 0}));
    // An empty object has no such key, so this value comes from the default.
    EXPECT_EQ(ArgsMeta::fromJson(nlohmann::json::object()).evaluateReward, 20);
}

TEST_F(ArgsMetaTest, WheelSectorsAreDrawnInWheelOrder) {
    const ArgsMeta& args = ArgsMeta::get();
    ASSERT_EQ(args.roullte.size(), 8u);
    EXPECT_EQ(args.roullte[0].type, "plane");
    EXPECT_FALSE(args.roullte[0].count);
    EXPECT_FALSE(args.roullte[0].icon);
    EXPECT_EQ(args.roullte[3].type, "gold");
    EXPECT_EQ(args.roullte[3].count, 2);
    EXPECT_EQ(args.roullte[4].icon, "luckyStar_diamonds.png");
    EXPECT_EQ(args.roullte[2].scale, 0.45);

    test::FixedPick pick{4, {}};
    EXPECT_EQ(args.drawRoullteSector(pick.pick()), 4);
    EXPECT_EQ(pick.seen, (std::vector<double>{100, 100, 200, 800, 100, 500, 300, 200}));
    EXPECT_EQ(std::accumulate(pick.seen.begin(), pick.seen.end(), 0.0), 2300);
    // Positions count from 1, so with eight sectors 0 and 9 are out of range. They give no sector,
    // just like a draw without an answer.
    for (std::optional<int> bad : {std::optional<int>(), std::optional<int>(0), std::optional<int>(9)}) {
        pick.answer = bad;
        EXPECT_FALSE(args.drawRoullteSector(pick.pick()));
    }
}

TEST_F(ArgsMetaTest, SlotPrizesByDrawnPositionAndFiveWhenNothingIsDrawn) {
    const ArgsMeta& args = ArgsMeta::get();
    test::FixedPick pick;
    // A drawn position from 1 to 6 pays four more than its number, so 4 pays 8. No draw, or a
    // position beyond the six weights, falls back to 5.
    const std::pair<std::optional<int>, int> cases[] = {{1, 5}, {4, 8}, {6, 10}, {std::nullopt, 5}, {7, 5}};
    for (const auto& [drawn, prize] : cases) {
        pick.answer = drawn;
        EXPECT_EQ(args.drawSlotPrize(pick.pick()), prize);
    }
    EXPECT_EQ(pick.seen, (std::vector<double>{1, 2, 3, 4, 2, 1}));
}

}  // namespace
}  // namespace cm

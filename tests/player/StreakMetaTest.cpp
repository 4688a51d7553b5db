/*
 * Pins sample rows of the trail style table, found by id, and the null result for an id past the
 * last one.
 */
#include "player/Metadata/StreakMeta.h"

#include <gtest/gtest.h>

#include "MetaTestReader.h"

namespace cm {
namespace {

using StreakMetaTest = test::RepositoryTables;

TEST_F(StreakMetaTest, TrailStylesByID) {
    const StreakMeta& streaks = StreakMeta::get();
    const StreakMeta::Row* first = streaks.find(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fade, 0.5);
    EXPECT_EQ(first->minSeg, 3);
    EXPECT_EQ(first->stroke, 30);
    EXPECT_EQ(first->color, "RED");
    EXPECT_EQ(first->texture, "GameScene/BulletStreak2.png");
    EXPECT_EQ(first->sixth, 0.1);
    // Whole in row 1 but a fraction here, so minSeg has to stay a floating-point field.
    EXPECT_EQ(streaks.find(3)->minSeg, 0.2);
    EXPECT_EQ(streaks.find(5)->color, "WHITE");
    EXPECT_EQ(streaks.find(5)->sixth, 0.18);
    EXPECT_EQ(streaks.find(6), nullptr);
}

}  // namespace
}  // namespace cm

#include "player/Metadata/GiftBoxMeta.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "MetaTestReader.h"

namespace cm {
namespace {

using GiftBoxMetaTest = test::RepositoryTables;

TEST_F(GiftBoxMetaTest, LifeAndInterval) {
    EXPECT_EQ(GiftBoxMeta::get().giftBoxLife(), 10);
    EXPECT_EQ(GiftBoxMeta::get().interval(), (std::vector<double>{30, 40}));
    EXPECT_EQ(GiftBoxMeta::fromJson(nlohmann::json::object()).giftBoxLife(), 10);
}

TEST_F(GiftBoxMetaTest, CandidatesFollowTheHighestCar) {
    const GiftBoxMeta& boxes = GiftBoxMeta::get();
    ASSERT_EQ(boxes.giftBoxCar().size(), 30u);
    for (int highest = 1; highest <= 30; ++highest) {
        SCOPED_TRACE(highest);
        // Half the highest car, rounded up: cars 7 and 8 both give 4, so their candidates are 1,
        // 2, 3 and 4.
        const int k = (highest + 1) / 2;
        const GiftBoxMeta::GiftBoxCarRow& row = *boxes.giftBoxCarRow(highest);
        std::vector<int> expected = {k - 3, k - 2, k - 1, k};
        // Here k - 3 would fall below car 1, so car 1 takes those places: k = 3 gives 1, 1, 2, 3.
        if (k <= 3) {
            expected = k == 1 ? std::vector<int>{1, 1, 1, 1}
                              : (k == 2 ? std::vector<int>{1, 1, 1, 2} : std::vector<int>{1, 1, 2, 3});
        }
        EXPECT_EQ(row.carID, expected);
        // Each pair shares its candidates but not its weights: the odd car favours the lowest,
        // while the even one gives it only 0.1.
        EXPECT_EQ(row.weight, highest % 2 ? (std::vector<double>{0.4, 0.3, 0.2, 0.1})
                                          : (std::vector<double>{0.1, 0.4, 0.3, 0.2}));
    }
    // Highest car 0 counts as 1; ids beyond the list keep its last row.
    EXPECT_EQ(boxes.giftBoxCarRow(0), boxes.giftBoxCarRow(1));
    // These compare pointers, so the very same row must come back.
    EXPECT_EQ(boxes.giftBoxCarRow(-4), boxes.giftBoxCarRow(1));
    EXPECT_EQ(boxes.giftBoxCarRow(36), boxes.giftBoxCarRow(30));
    EXPECT_EQ(boxes.giftBoxCarRow(30)->carID, (std::vector<int>{12, 13, 14, 15}));
}

TEST_F(GiftBoxMetaTest, DrawnCarIsTheCandidateAtThePickedPosition) {
    const GiftBoxMeta& boxes = GiftBoxMeta::get();
    test::FixedPick pick{2, {}};
    EXPECT_EQ(boxes.drawGiftBoxCar(8, pick.pick()), 2);
    EXPECT_EQ(pick.seen, (std::vector<double>{0.1, 0.4, 0.3, 0.2}));
    for (int position = 1; position <= 4; ++position) {
        // Positions count from 1. With highest car 2 all four candidates are car 1, so any valid
        // position gives 1.
        pick.answer = position;
        EXPECT_EQ(boxes.drawGiftBoxCar(2, pick.pick()), 1);
    }
    // A position past the fourth candidate gives no car, and neither does a pick without an answer
    // or an empty table.
    pick.answer = 5;
    EXPECT_FALSE(boxes.drawGiftBoxCar(8, pick.pick()));
    pick.answer = std::nullopt;
    EXPECT_FALSE(boxes.drawGiftBoxCar(8, pick.pick()));
    EXPECT_FALSE(GiftBoxMeta::fromJson(nlohmann::json::object()).drawGiftBoxCar(1, pick.pick()));
}

}  // namespace
}  // namespace cm

/*
 * Pins the stage table and the rules for reading it. find() gives a level's own row, where a field
 * may be blank, while the count look-ups fill blanks from lower levels. openLevel() and the
 * section functions search or group the rows by feature and by section. Levels above the table
 * fall back to its end in the count and section look-ups, but find() returns null for them.
 */
#include "player/Metadata/StageAttrMeta.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "MetaTestReader.h"

namespace cm {
namespace {

using StageAttrMetaTest = test::RepositoryTables;

TEST_F(StageAttrMetaTest, HundredLevelsWithExperienceOnlyForTheFirstSeven) {
    const StageAttrMeta& stages = StageAttrMeta::get();
    ASSERT_EQ(stages.rows().size(), 100u);
    const int exp[] = {6, 11, 15, 17, 32, 29, 32};
    for (int level = 1; level <= 7; ++level) {
        EXPECT_EQ(stages.find(level)->exp, exp[level - 1]);
    }
    EXPECT_FALSE(stages.find(8)->exp);  // the record's formula takes over
    EXPECT_EQ(stages.find(101), nullptr);
    EXPECT_EQ(stages.find(0), nullptr);
}

// A count holds until a higher level writes a new one. Row 15 writes a limit and row 16 does not,
// so the 10 found for level 16 comes from row 15. Level 250 takes the last written counts, and
// level 0 has nothing below it to take.
TEST_F(StageAttrMetaTest, CountsCarryDownFromTheLevelThatWritesThem) {
    const StageAttrMeta& stages = StageAttrMeta::get();
    struct Case {
        int level, limit, parking;
    };
    const Case cases[] = {{1, 3, 4},    {2, 3, 5},    {3, 4, 5},     {16, 10, 12}, {17, 10, 13},
                          {20, 10, 16}, {21, 10, 16}, {100, 10, 16}, {250, 10, 16}};
    for (const Case& c : cases) {
        // Names the level in a failure message, as the checks are shared by all cases.
        SCOPED_TRACE(c.level);
        EXPECT_EQ(stages.limitCount(c.level), c.limit);
        EXPECT_EQ(stages.parkingCount(c.level), c.parking);
    }
    EXPECT_FALSE(stages.limitCount(0));
    EXPECT_TRUE(stages.find(15)->limitCount);  // the level-up grants the higher limit here
    EXPECT_FALSE(stages.find(16)->limitCount);
}

// "diamond" is named by many rows, the first at level 10, yet its open level is 98, the last. A
// name found in no row counts as open from level 1.
TEST_F(StageAttrMetaTest, FeaturesOpenAtTheLastLevelThatNamesThem) {
    const StageAttrMeta& stages = StageAttrMeta::get();
    EXPECT_EQ(stages.openLevel("roullte"), 3);
    EXPECT_EQ(stages.openLevel("shop"), 5);
    EXPECT_EQ(stages.openLevel("luckyStar"), 7);
    EXPECT_EQ(stages.openLevel("diamond"), 98);
    EXPECT_EQ(stages.openLevel("nothing"), 1);
    std::vector<int> diamonds;
    for (int level = 1; level <= 100; ++level) {
        if (stages.find(level)->func == "diamond") {
            diamonds.push_back(level);
            EXPECT_EQ(stages.find(level)->funcIcon, "levelUp_icon_diamond");
        }
    }
    // The spacing is irregular up to 14, then every fourth level from 18 to 98.
    std::vector<int> expected = {10, 12, 14};
    for (int level = 18; level <= 98; level += 4) {
        expected.push_back(level);
    }
    EXPECT_EQ(diamonds, expected);
}

TEST_F(StageAttrMetaTest, SectionsOfEightLevelsAndALastOfTwelve) {
    const StageAttrMeta& stages = StageAttrMeta::get();
    EXPECT_EQ(stages.section(1), 1);
    EXPECT_EQ(stages.section(8), 1);
    EXPECT_EQ(stages.section(9), 2);
    EXPECT_EQ(stages.section(88), 11);
    EXPECT_EQ(stages.section(100), 12);
    EXPECT_EQ(stages.section(140), 12);  // above the table: its last section
    EXPECT_FALSE(stages.section(0));

    const auto bar = stages.sectionBar(12);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->first, 89);
    EXPECT_EQ(bar->last, 100);
    // Marks: 89 (label), 90, 94, 98 (diamond) and 100 (label).
    ASSERT_EQ(bar->marks.size(), 5u);
    EXPECT_FALSE(bar->marks[0].funcIcon);
    EXPECT_EQ(bar->marks[1].level, 90);
    // A place is the distance from the first level over the section's span: (90 - 89) / (100 -
    // 89). The last level therefore lands on 1.0.
    EXPECT_DOUBLE_EQ(bar->marks[1].place, 1.0 / 11);
    EXPECT_EQ(bar->marks.back().place, 1.0);
    // Unlike section(140), a section number past the end is not brought back to the last one.
    EXPECT_FALSE(stages.sectionBar(13));
}

// First and last level are the same here, so the span is zero and the usual division has no
// meaning. The place must be 0.0, and the two ends and the feature share one mark. The table is
// built in place, without the fixture.
TEST(StageAttrMeta, ASectionOfOneLevelPlacesItsMarkAtTheStart) {
    const StageAttrMeta stages =
        StageAttrMeta::fromJson(nlohmann::json::parse(R"([{"levelSection": 1, "func": "shop"}])"));
    const auto bar = stages.sectionBar(1);
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->marks.size(), 1u);
    EXPECT_EQ(bar->marks[0].place, 0.0);
}

}  // namespace
}  // namespace cm

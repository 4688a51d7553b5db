#include "player/Metadata/PrestigeCarLevelMeta.h"

#include <gtest/gtest.h>

#include "MetaTestReader.h"

namespace cm {
namespace {

using PrestigeCarLevelMetaTest = test::RepositoryTables;

TEST_F(PrestigeCarLevelMetaTest, EverySkillHasTwentyLevelsAndNoMore) {
    const PrestigeCarLevelMeta& skills = PrestigeCarLevelMeta::get();
    for (const char* skill : {"Thunder", "StrongWind", "Portal", "FireTrack", "Phantom"}) {
        EXPECT_EQ(skills.levelCount(skill), 20) << skill;
        EXPECT_NE(skills.find(skill, 20), nullptr);
        EXPECT_EQ(skills.find(skill, 21), nullptr);
        EXPECT_EQ(skills.find(skill, 0), nullptr);
    }
    EXPECT_EQ(skills.levelCount("Laser"), 0);
    EXPECT_EQ(skills.find("Laser", 1), nullptr);
}

TEST_F(PrestigeCarLevelMetaTest, RowsHoldTheSkillValuesInOrder) {
    const PrestigeCarLevelMeta& skills = PrestigeCarLevelMeta::get();
    // Thunder at level 1 strikes cars 1 to 5 and raises by exactly one kind.
    EXPECT_EQ(skills.find("Thunder", 1)->value, (std::vector<double>{20, 0.3, 1, 5, 1}));
    EXPECT_EQ(skills.find("Thunder", 20)->value, (std::vector<double>{20, 0.5, 1, 24, 1}));
    EXPECT_EQ(skills.find("StrongWind", 14)->value, (std::vector<double>{24, 0.55, 1.8}));
    EXPECT_EQ(skills.find("FireTrack", 9)->value, (std::vector<double>{2, 1}));
    EXPECT_EQ(skills.find("Phantom", 8)->value, (std::vector<double>{26, 0.5, 4, 3, 1.2}));
    // The portal's exit moves to place 5 and its duration drops from 8 to 4 at level 13.
    EXPECT_EQ(skills.find("Portal", 12)->pos, 4);
    EXPECT_EQ(skills.find("Portal", 12)->value, (std::vector<double>{26, 0.8, 8}));
    EXPECT_EQ(skills.find("Portal", 13)->pos, 5);
    EXPECT_EQ(skills.find("Portal", 13)->value, (std::vector<double>{26, 0.75, 4}));
    EXPECT_FALSE(skills.find("Thunder", 1)->pos);
    // A missing fifth value counts as the reader's default.
    EXPECT_EQ(skills.find("FireTrack", 1)->valueAt(5, 1.0), 1.0);
    EXPECT_EQ(skills.find("Phantom", 1)->valueAt(5, 1.0), 0.5);
}

}  // namespace
}  // namespace cm

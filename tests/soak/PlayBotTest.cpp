// The bot on a fresh record: minutes of play through real touches with the invariants checked after
// every simulated minute, and the same seed and touches ending in the same record.

#include "soak/PlayBot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace cm::test {
namespace {

class PlayBotTest : public PlayBot {};

TEST_F(PlayBotTest, AFreshRecordPlaysOnWithEveryInvariantHolding) {
    ASSERT_TRUE(startPlaying());
    ASSERT_TRUE(playFor(20 * 60));
    std::string seen;
    for (const std::string& name : tally.dialogsSeen) {
        seen += name + " ";
    }
    RecordProperty("level", legion().level);
    std::cout << "level " << legion().level << " highest car " << legion().highestCarID << " prestige cars "
              << legion().prestigeCars.size() << " taps " << tally.taps << " drags " << tally.drags
              << " dialogs " << seen << "\n";
    EXPECT_GE(legion().level, 12);
    EXPECT_GE(legion().prestigeCars.size(), 1u);
}

TEST_F(PlayBotTest, TheSameSeedAndTouchesEndInTheSameRecordAfterTenMinutes) {
    auto playTenMinutes = [this](uint64_t seed) {
        // Each run from a fresh record in an empty folder.
        std::filesystem::remove_all(writablePath() + "Data");
        rng.seed(seed);
        EXPECT_TRUE(startPlaying());
        EXPECT_TRUE(playFor(10 * 60));
        std::string text = recordText();
        TearDown();
        SetUp();
        return text;
    };
    const std::string first = playTenMinutes(kBotSeed);
    EXPECT_EQ(playTenMinutes(kBotSeed), first);
    // Other touches make another record: the comparison above has something to compare.
    EXPECT_NE(playTenMinutes(kBotSeed + 1), first);
}

}  // namespace
}  // namespace cm::test

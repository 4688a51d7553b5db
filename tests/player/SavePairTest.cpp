// The player's two files on disk: a save that is killed at any step, between the
// two files included, leaves the record and SoleData's time from the same save,
// so the next start neither pays the offline time again nor loses the record.

#include <gtest/gtest.h>

#include <filesystem>

#include "player/FileUtilsStore.h"
#include "player/PlayerFixture.h"
#include "support/KillSweep.h"
#include "support/TempDir.h"

namespace cm::test {
namespace {

struct SavePairTest : PlayerTest {
    TempDir dir;
    host::FileSystem files;
    FileUtils utils{files};
    FileUtilsStore fileStore{utils};

    void SetUp() override {
        PlayerTest::SetUp();
        files.setWritablePath(dir.path());
        PlayerEnv env = PlayerEnv::current();
        env.store = &fileStore;
        PlayerEnv::install(env);
    }
};

TEST_F(SavePairTest, AKillAtAnyStepOfASaveKeepsTheRecordWithItsTime) {
    BigInt gold;
    long long savedTime = 0;
    const int calls = sweepKills(
        [&] {
            restart();
            std::filesystem::remove_all(dir.path() + "Data");
            clock();
            play(2);
            player().save();
            gold = legion().gold;
            savedTime = player().m_lastTime;
        },
        [&] {
            // The offline earnings of an hour away are paid and the hour is stored.
            legion().addGold(BigInt(1000), "offline");
            player().m_soleData.time = savedTime + 3600;
            player().m_soleData.isDirty = true;
            player().save();
            return player().m_dirty.empty() && !player().m_soleData.isDirty;
        },
        [&](int call) {
            restart();
            const bool paid = legion().gold == gold + BigInt(1000);
            EXPECT_TRUE(paid || legion().gold == gold)
                << "call " << call << ": gold " << legion().gold.toString();
            EXPECT_EQ(player().m_lastTime, paid ? savedTime + 3600 : savedTime) << "call " << call;
        });
    EXPECT_GE(calls, 12);
}

}  // namespace
}  // namespace cm::test

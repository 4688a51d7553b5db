// The player's save files on disk: main file, backup, and a damaged file kept aside.

#include "engine/FileUtils.h"
#include "player/FileUtilsStore.h"

#include <fstream>

#include <gtest/gtest.h>

#include "core/SaveText.h"
#include "player/PlayerFixture.h"
#include "support/TempDir.h"

namespace cm::test {
namespace {

// Runs the player's record against real files in a temporary folder. The record is loaded by the
// first legion() call, so a test can lay out files with put() before it and then see what the load
// made of them.
class FileUtilsStoreTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        files.setWritablePath(dir.path());
        // Replaces the store after the base setup and before anything loads the record.
        PlayerEnv::current().store = &disk;
    }
    void put(const std::string& name, const std::string& text) {
        files.createDirectory(dir.path() + "Data");
        std::ofstream(dir.path() + "Data/" + name) << text;
    }
    // A file that cannot be read gives "-", so a missing file fails a comparison with readable
    // output.
    std::string text(const std::string& name) {
        return files.readFile(dir.path() + "Data/" + name).value_or("-");
    }

    TempDir dir;
    host::FileSystem files;
    FileUtils utils{files};
    FileUtilsStore disk{utils};
};

TEST_F(FileUtilsStoreTest, WritesTheDataFolderWithABackupAndReadsItBack) {
    // The default 200 gold plus 5 gives the 205 expected in the file, which is written by the next
    // frame.
    legion().addGold(BigInt(5), "test");
    frame();
    EXPECT_NE(text("LegionData").find(R"(["gold"]="205")"), std::string::npos);
    EXPECT_EQ(text("LegionData_backup"), text("LegionData"));
    restart();
    EXPECT_EQ(legion().gold, BigInt(205));
}

TEST_F(FileUtilsStoreTest, AnUnreadableMainFileFallsBackToTheBackupAndIsKeptAside) {
    // The text breaks off in mid-table. Its 999 gold differs from the backup's 300, which shows
    // the source of the loaded values.
    put("LegionData", R"({["gold"]="999",["level"]=)");
    put("LegionData_backup", R"({["gold"]="300",["level"]=4})");
    EXPECT_EQ(legion().gold, BigInt(300));
    EXPECT_EQ(legion().level, 4);
    frame();
    // The damaged text is kept unchanged, while the main file and the backup are both written anew
    // from the recovered record.
    EXPECT_EQ(text("LegionData_damaged"), R"({["gold"]="999",["level"]=)");
    EXPECT_NE(text("LegionData").find(R"(["level"]=4)"), std::string::npos);
    EXPECT_NE(text("LegionData_backup").find(R"(["level"]=4)"), std::string::npos);
}

TEST_F(FileUtilsStoreTest, BothFilesUnreadableGiveTheDefaultsAndKeepTheMainFile) {
    put("LegionData", "not a table");
    put("LegionData_backup", "{");
    EXPECT_EQ(legion().gold, BigInt(200));
    frame();
    EXPECT_EQ(text("LegionData_damaged"), "not a table");
    EXPECT_TRUE(SaveText::read(text("LegionData")).isTable());
}

}  // namespace
}  // namespace cm::test

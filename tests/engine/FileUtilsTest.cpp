/*
 * Exercises saving a table to the Data folder and loading it again, with real files in a temporary
 * directory. A save writes the main file and, unless told otherwise, a backup. A load prefers the
 * main file and turns to the backup when the main one yields no table. Failures come back as false
 * or nil and are also logged, which the fixture sees by collecting the error lines.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "core/SaveText.h"
#include "support/TempDir.h"

namespace cm {
namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    host::FileSystem files;
    // Built on the file system above, so it has to be declared after it: members are initialised
    // in order of declaration.
    FileUtils utils{files};
    std::vector<std::string> errors;

    void SetUp() override {
        files.setWritablePath(dir.path());
        // The writer captures this fixture, which is why TearDown must take it away before the
        // fixture is destroyed.
        setErrorWriter([this](std::string_view line) { errors.emplace_back(line); });
    }
    void TearDown() override { setErrorWriter(nullptr); }

    static Value record(std::initializer_list<std::pair<const char*, Value>> fields) {
        auto t = Table::make();
        for (const auto& [key, value] : fields) {
            t->set(Key(key), value);
        }
        return Value(t);
    }
    std::string dataFile(const std::string& name) const { return dir.path() + "Data/" + name; }
    void writeRaw(const std::string& path, const std::string& text) {
        ASSERT_TRUE(files.writeFileSafely(path, text, nullptr, nullptr));
    }
};

TEST_F(FileUtilsTest, SaveMakesTheDataFolderAndBothFiles) {
    ASSERT_TRUE(utils.saveToTableFile(record({{"isOpenMusic", false}}), "GameSetting"));
    const auto main = files.readFile(dataFile("GameSetting"));
    ASSERT_TRUE(main);
    EXPECT_EQ(*main, R"({["isOpenMusic"]=false})");
    // The backup holds the same text as the main file, byte for byte.
    EXPECT_EQ(files.readFile(dataFile("GameSetting_backup")), main);
}

TEST_F(FileUtilsTest, BackupFlagFalseWritesOnlyTheMainFile) {
    ASSERT_TRUE(utils.saveToTableFile(record({{"a", 1}}), "PaymentData", false));
    EXPECT_TRUE(files.isFileExist(dataFile("PaymentData")));
    EXPECT_FALSE(files.isFileExist(dataFile("PaymentData_backup")));
}

TEST_F(FileUtilsTest, LoadFallsBackToTheBackupOnlyWhenTheMainGivesNoTable) {
    files.createDirectory(dir.path() + "Data");
    writeRaw(dataFile("SoleData_backup"), R"({["gold"]="100"})");
    EXPECT_EQ(utils.loadTableFile("SoleData")["gold"].asText(), "100");  // main missing

    writeRaw(dataFile("SoleData"), "{}");
    const Value empty = utils.loadTableFile("SoleData");
    ASSERT_TRUE(empty.isTable());
    // Being empty is not being unreadable: "{}" parses to a table, so the gold of 100 in the
    // backup must not come back.
    EXPECT_TRUE(empty.asTable()->empty());  // an empty main table wins over the backup

    EXPECT_TRUE(utils.loadTableFile("Nothing").isNil());
}

TEST_F(FileUtilsTest, DamagedMainIsKeptAsideAndTheBackupServes) {
    ASSERT_TRUE(utils.saveToTableFile(record({{"level", 7}}), "LegionData"));
    writeRaw(dataFile("LegionData"), R"({["level"]=8,["gold"]=)");  // torn by hand
    const Value loaded = utils.loadTableFile("LegionData");
    // 7 comes from the backup. The torn main file names 8, so a partial parse would be noticed
    // here.
    EXPECT_EQ(loaded["level"].asNumber(), 7);
    EXPECT_FALSE(errors.empty());
    // The unreadable text is preserved unchanged under a name of its own, so the next save does
    // not destroy it.
    EXPECT_EQ(files.readFile(dataFile("LegionData_damaged")), R"({["level"]=8,["gold"]=)");

    // The next save cannot make the good backup a copy of the damaged file.
    ASSERT_TRUE(utils.saveToTableFile(record({{"level", 9}}), "LegionData"));
    EXPECT_EQ(utils.loadTableFile("LegionData")["level"].asNumber(), 9);
    EXPECT_EQ(SaveText::read(*files.readFile(dataFile("LegionData_backup")))["level"].asNumber(), 9);
}

TEST_F(FileUtilsTest, NonTableContentCountsAsUnreadable) {
    files.createDirectory(dir.path() + "Data");
    // This is well-formed saved text, but a string and not a table, and there is no backup to turn
    // to.
    writeRaw(dataFile("GameSetting"), R"("just a text")");
    EXPECT_TRUE(utils.loadTableFile("GameSetting").isNil());
}

TEST_F(FileUtilsTest, WriteFailureIsReported) {
    // A plain file takes the folder's name, so the folder cannot be made and the save has nowhere
    // to write.
    writeRaw(dir.path() + "Data", "a file where the folder should be");
    EXPECT_FALSE(utils.saveToTableFile(record({{"a", 1}}), "GameSetting"));
    EXPECT_FALSE(errors.empty());
}

TEST_F(FileUtilsTest, ScriptFilesAreNeverRun) {
    writeRaw(dir.path() + "Debug.txt", "quit");
    EXPECT_TRUE(utils.execScriptFile(dir.path() + "Debug.txt").isNil());
    EXPECT_FALSE(errors.empty());
}

}  // namespace
}  // namespace cm

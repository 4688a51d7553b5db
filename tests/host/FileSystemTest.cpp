/*
 * Exercises FileSystem on real files in a temporary folder that each test gets afresh. Files are
 * written through the safe-write calls and read back, so the checks cover both the new text and
 * what stays on disk beside it: backups, staging files and old contents after a failure. The rest
 * covers lookup through search paths and removal of files and folders.
 */
#include "host/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempDir.h"

namespace cm::host {
namespace {

class FileSystemTest : public ::testing::Test {
protected:
    test::TempDir dir;
    FileSystem files;

    void SetUp() override { files.setWritablePath(dir.path()); }
};

TEST_F(FileSystemTest, WritableFolderEndsWithSeparator) {
    EXPECT_EQ(files.writablePath().back(), '/');
    // The path is given without a slash and its folders do not exist yet: the call adds the slash
    // and creates both levels.
    files.setWritablePath(dir.path() + "nested/deeper");
    EXPECT_EQ(files.writablePath(), dir.path() + "nested/deeper/");
    EXPECT_TRUE(files.isDirectoryExist(dir.path() + "nested/deeper"));
}

TEST_F(FileSystemTest, SafeWriteKeepsThePreviousFileAsBackup) {
    const std::string main = dir.file("Save");
    const std::string backup = main + "_backup";
    std::string error;
    ASSERT_TRUE(files.writeFileSafely(main, "first", &backup, &error)) << error;
    // No earlier file: the backup starts with the same text.
    EXPECT_EQ(files.readFile(main), "first");
    EXPECT_EQ(files.readFile(backup), "first");

    // The second write moves the earlier text into the backup, so main holds "second" and the
    // backup "first".
    ASSERT_TRUE(files.writeFileSafely(main, "second", &backup, &error)) << error;
    EXPECT_EQ(files.readFile(main), "second");
    EXPECT_EQ(files.readFile(backup), "first");
    EXPECT_FALSE(files.isFileExist(main + ".tmp"));
}

TEST_F(FileSystemTest, WriteWithoutBackupTouchesOnlyTheMainFile) {
    const std::string main = dir.file("Plain");
    ASSERT_TRUE(files.writeFileSafely(main, "text", nullptr, nullptr));
    EXPECT_EQ(files.readFile(main), "text");
    EXPECT_FALSE(files.isFileExist(main + "_backup"));
}

TEST_F(FileSystemTest, FailedWriteIsReportedAndLeavesOldFiles) {
    const std::string main = dir.file("Save");
    const std::string backup = main + "_backup";
    ASSERT_TRUE(files.writeFileSafely(main, "good", &backup, nullptr));
    std::string error;
    // Unlike setWritablePath, a write does not create missing parent folders, so this one has to
    // fail.
    const std::string missingFolder = dir.file("no/such/folder/Save");
    EXPECT_FALSE(files.writeFileSafely(missingFolder, "x", nullptr, &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos);

    if (::geteuid() != 0) {  // root writes into read-only folders anyway
        ::chmod(dir.path().c_str(), 0500);
        // Mode 0500 takes away the right to create files in the folder. EXPECT rather than ASSERT
        // keeps the test running on failure, so the write permission is given back below.
        EXPECT_FALSE(files.writeFileSafely(main, "lost", &backup, &error));
        ::chmod(dir.path().c_str(), 0700);
    }
    EXPECT_EQ(files.readFile(main), "good");
}

TEST_F(FileSystemTest, FilesWrittenAsOneLandTogetherOrNotAtAll) {
    const std::string a = dir.file("A"), b = dir.file("B");
    const std::string aBackup = a + "_backup", bBackup = b + "_backup";
    std::string error;
    ASSERT_TRUE(files.writeFilesSafely({{a, "a1", aBackup}, {b, "b1", bBackup}}, &error)) << error;
    // A second round gives both files an earlier version, so each backup must hold its own file's
    // old text and not the other's.
    ASSERT_TRUE(files.writeFilesSafely({{a, "a2", aBackup}, {b, "b2", bBackup}}, &error)) << error;
    EXPECT_EQ(files.readFile(a), "a2");
    EXPECT_EQ(files.readFile(b), "b2");
    EXPECT_EQ(files.readFile(aBackup), "a1");
    EXPECT_EQ(files.readFile(bBackup), "b1");

    // The second file cannot be staged (a folder stands in the way): nothing changes, nothing is left.
    ASSERT_TRUE(files.createDirectory(b + ".next/in"));
    // File A comes first in the list and could be staged without trouble, so its unchanged text
    // and the absent ".next" files show that B's failure undoes the whole group.
    EXPECT_FALSE(files.writeFilesSafely({{a, "a3", aBackup}, {b, "b3", bBackup}}, &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_EQ(files.readFile(a), "a2");
    EXPECT_EQ(files.readFile(aBackup), "a1");
    EXPECT_EQ(files.readFile(b), "b2");
    EXPECT_FALSE(files.isFileExist(a + ".next"));
    EXPECT_FALSE(files.isFileExist(aBackup + ".next"));

    // Files of one group must lie in the same folder. The empty third field means no backup is
    // asked for, and A keeps "a2" because the group is refused before it is changed.
    EXPECT_FALSE(files.writeFilesSafely({{a, "a4", {}}, {dir.file("other/C"), "c", {}}}, &error));
    EXPECT_NE(error.find("share a folder"), std::string::npos) << error;
    EXPECT_EQ(files.readFile(a), "a2");
}

TEST_F(FileSystemTest, ResourcesResolveThroughSearchPathsInOrder) {
    files.createDirectory(dir.path() + "a");
    files.createDirectory(dir.path() + "b");
    ASSERT_TRUE(files.writeFileSafely(dir.file("b/x.txt"), "from b", nullptr, nullptr));
    files.addSearchPath(dir.path() + "b");
    EXPECT_EQ(files.readFile("x.txt"), "from b");
    ASSERT_TRUE(files.writeFileSafely(dir.file("a/x.txt"), "from a", nullptr, nullptr));
    // The true flag puts the folder ahead of those added earlier, so the same relative name now
    // finds the copy in "a".
    files.addSearchPath(dir.path() + "a", true);
    EXPECT_EQ(files.readFile("x.txt"), "from a");
    EXPECT_EQ(files.fileSize("x.txt"), 6);
    EXPECT_EQ(files.readFile("missing.txt"), std::nullopt);
    // A missing file has size -1, which tells it apart from an empty one.
    EXPECT_EQ(files.fileSize("missing.txt"), -1);
}

TEST_F(FileSystemTest, RemovalOperations) {
    const std::string path = dir.file("gone");
    ASSERT_TRUE(files.writeFileSafely(path, "x", nullptr, nullptr));
    EXPECT_TRUE(files.removeFile(path));
    // Removing a file that is already gone returns false.
    EXPECT_FALSE(files.removeFile(path));
    ASSERT_TRUE(files.createDirectory(dir.path() + "d/e"));
    // The folder still contains "e", so the removal has to take the contents along.
    EXPECT_TRUE(files.removeDirectory(dir.path() + "d"));
    EXPECT_FALSE(files.isDirectoryExist(dir.path() + "d"));
}

}  // namespace
}  // namespace cm::host

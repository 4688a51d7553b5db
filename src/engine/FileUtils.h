#pragma once
// The game's one way to its files: the writable folder, resource lookups and
// the save-file convention. A save file is one table in save text, stored as
// "<writable>/Data/<name>" with a "_backup" copy beside it that loading falls
// back to. Writes are crash-safe (see host::FileSystem::writeFileSafely) and
// report failure, so callers keep their dirty marks and try again.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Value.h"
#include "host/FileSystem.h"

namespace cm {

class FileUtils {
public:
    static FileUtils& getInstance();

    // Over another file system (tests); the default is the host's.
    explicit FileUtils(host::FileSystem& files = host::FileSystem::instance());

    // ---- Save files
    // Writes `t` as save text to Data/<fileName>, with its backup copy unless `isBackup` is false.
    // The Data folder is made when missing. False (logged) when the text could not be written.
    bool saveToTableFile(const Value& t, std::string_view fileName, bool isBackup = true);
    // Writes several save files, each with its backup, as one (host::FileSystem::writeFilesSafely):
    // a kill leaves all of them new or all old. Tables by file name, written in this order.
    bool saveToTableFiles(const std::vector<std::pair<std::string, Value>>& files);
    // The table of Data/<fileName>, else of its backup; nil when neither reads as a table. A
    // write of several files that a kill interrupted after its commit is finished first.
    Value loadTableFile(std::string_view fileName);
    // The same for a full path. A main file that exists but does not read is moved aside to
    // "<path>_damaged", so the next save cannot turn the good backup into a copy of it.
    Value loadTableDataFromFile(const std::string& filePath, bool isEncrypt = false);
    // Writes `fileData` to `filePath`; with `isBackup` the replaced file is kept as "<path>_backup".
    bool saveDataToFile(std::string_view fileData, bool isEncrypt, const std::string& filePath,
                        bool isBackup);

    // ---- Plain files
    const std::string& getWritablePath() const { return m_files.writablePath(); }
    void addSearchPath(const std::string& path, bool isFront = false) {
        m_files.addSearchPath(path, isFront);
    }
    bool createDirectory(const std::string& dir) { return m_files.createDirectory(dir); }
    bool isDirectoryExist(const std::string& dir) const { return m_files.isDirectoryExist(dir); }
    bool isFileExist(const std::string& fileName) const { return m_files.isFileExist(fileName); }
    bool removeFile(const std::string& filePath) { return m_files.removeFile(filePath); }
    bool removeDirectory(const std::string& dir) { return m_files.removeDirectory(dir); }
    bool checkAndRemoveFile(const std::string& filePath);
    bool checkAndRemoveDirectory(const std::string& dir);
    // The file's content; empty when it cannot be read.
    std::string getFileData(const std::string& fileName) const;
    // Size in bytes; -1 when the file cannot be read.
    long long getFileSize(const std::string& fileName) const { return m_files.fileSize(fileName); }
    void clearCache() { m_files.clearCache(); }
    // The game runs no script found on disk: refused with a logged error, nil result.
    Value execScriptFile(const std::string& fileName);

    static std::string backupPathOf(const std::string& path) { return path + "_backup"; }

private:
    std::string savePath(std::string_view fileName) const;
    // The table in one file, nil when the file is missing or is no table.
    Value readTable(const std::string& path, bool* damaged) const;

    host::FileSystem& m_files;
};

}  // namespace cm

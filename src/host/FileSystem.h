#pragma once
// The host's file access: one writable folder for everything the game saves,
// resource search paths for what it reads, and a crash-safe replace for save
// files. Paths are plain UTF-8 texts; the writable folder always ends with '/'.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cm::host {

class FileSystem {
public:
    // The process-wide instance. Its writable folder comes from the environment
    // variable CM_WRITABLE_DIR, else the user's data folder.
    static FileSystem& instance();

    FileSystem();

    const std::string& writablePath() const { return m_writablePath; }
    // Made when missing.
    void setWritablePath(std::string path);

    // Resource lookup: relative names are tried against each search path in order.
    void addSearchPath(std::string path, bool isFront = false);
    const std::vector<std::string>& searchPaths() const { return m_searchPaths; }
    // Puts back an earlier list (a test's own paths go again).
    void setSearchPaths(std::vector<std::string> paths) { m_searchPaths = std::move(paths); }
    // The first existing file for a resource name, or the name itself when none exists.
    std::string fullPathForFilename(std::string_view name) const;

    bool createDirectory(const std::string& dir) const;
    bool isDirectoryExist(const std::string& dir) const;
    bool isFileExist(std::string_view name) const;
    bool removeFile(const std::string& path) const;
    bool removeDirectory(const std::string& dir) const;

    // Whole file content; nothing when it cannot be read.
    std::optional<std::string> readFile(std::string_view name) const;
    // Size in bytes, -1 when the file cannot be read.
    long long fileSize(std::string_view name) const;

    // Replaces `path` with `data` so that an interruption at any moment leaves a
    // complete file: the text goes to a temporary file in the same folder, is
    // flushed to disk and renamed over the old one. With `backupPath`, the file
    // that was replaced is kept there (the new text when there was none). False
    // with a reason in `error` when the write failed; the old files are untouched.
    bool writeFileSafely(const std::string& path, std::string_view data, const std::string* backupPath,
                         std::string* error) const;

    void clearCache() {}

private:
    std::string m_writablePath;
    std::vector<std::string> m_searchPaths;
};

}  // namespace cm::host

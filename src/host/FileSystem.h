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

    // One file of a write that lands as a whole.
    struct FileWrite {
        std::string path;
        std::string_view data;
        // The replaced file is kept there, as with writeFileSafely.
        std::optional<std::string> backupPath;
    };
    // Replaces several files of one folder as one: the new texts are staged and
    // flushed beside the old files, a list of them is committed in the folder, and
    // only then do they take the old names. A kill at any moment leaves, once
    // finishPendingWrites has run, every file new or every file old. False with a
    // reason when the write failed before its commit (every old file stands) or
    // could not be finished after it (the next finishPendingWrites finishes it).
    bool writeFilesSafely(const std::vector<FileWrite>& files, std::string* error) const;
    // Finishes a committed write in `folder` that a kill interrupted; a write that
    // had not reached its commit leaves the old files. Loads call it before they
    // read. False with a reason when a committed file could not take its name.
    bool finishPendingWrites(const std::string& folder, std::string* error) const;

    // For kill tests: called with the call's name before every system call that a
    // safe write makes; a hook may end the process there. None by default.
    using StepHook = void (*)(const char* call);
    static void setStepHook(StepHook hook);

    void clearCache() {}

private:
    std::string m_writablePath;
    std::vector<std::string> m_searchPaths;
};

}  // namespace cm::host

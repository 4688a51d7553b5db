/*
 * Finds resource files along a list of search paths and replaces save files so that a kill between
 * two system calls leaves whole files. A single write goes through a temporary file, a flush, an
 * optional backup and a rename. A write of several files stages them all first, publishes a list
 * of their names as the commit, and lets finishPendingWrites do the renames, which it can repeat
 * after an interruption. Both writers call finishPendingWrites before staging anything, so an
 * earlier commit in that folder is completed first. Failures come back as a return value with an
 * error text.
 */
#include "host/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace cm::host {

namespace fs = std::filesystem;

namespace {

// An empty path stays empty, so a lookup that joins it with "a.png" still gives the relative
// "a.png" and not "/a.png".
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

// The first variable that is set and not empty wins; an empty one counts as unset. The result may
// lack the closing slash, which the constructor adds.
std::string defaultWritablePath() {
    if (const char* env = std::getenv("CM_WRITABLE_DIR"); env != nullptr && *env != '\0') {
        return env;
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
        return std::string(data) + "/carmerge/";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/carmerge/";
    }
    return "./writable/";
}

// Reads errno, so it has to run before the next system call can overwrite it; callers build the
// text before they close or unlink.
std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

std::atomic<FileSystem::StepHook> g_stepHook{nullptr};

// Runs before each system call of a safe write, so a kill test can stop the writer between any two.
void step(const char* call) {
    // The pointer is loaded once, so the hook that was tested is the one called even if another
    // thread swaps it in between.
    if (FileSystem::StepHook hook = g_stepHook.load()) {
        hook(call);
    }
}

// The result is ignored because the name is often absent: callers use this to clear leftovers that
// may not exist.
void unlinkFile(const std::string& path) {
    step("unlink");
    ::unlink(path.c_str());
}

bool exists(const std::string& path) {
    step("stat");
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Writes all of `data` to `fd`, retrying short writes.
bool writeAll(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        step("write");
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // An interrupted call wrote nothing, so `done` stays and the same range is tried
            // again. After a short write of 4 out of 10 bytes, the next call offers the 6 bytes
            // from offset 4.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes a new file and forces it to disk; the file is removed again on failure.
// A file already under the name is unlinked first: it may be a hard link to a file in use.
bool writeDurable(const std::string& path, std::string_view data, std::string* error) {
    // A leftover staged backup can share its inode with the main file (see stageBackup), and
    // O_TRUNC on it would empty both names.
    unlinkFile(path);
    step("open");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = errnoText("cannot create", path);
        return false;
    }
    bool ok = writeAll(fd, data);
    if (ok) {
        step("fsync");
        // The data must be on disk before a caller renames the file; otherwise a crash could leave
        // the final name on incomplete content.
        ok = ::fsync(fd) == 0;
    }
    if (!ok) {
        *error = errnoText("cannot write", path);
    }
    step("close");
    // close stands first in the condition so the descriptor is released after a failed write too;
    // `ok` then keeps the earlier error text from being replaced.
    if (::close(fd) != 0 && ok) {
        *error = errnoText("cannot close", path);
        unlinkFile(path);
        return false;
    }
    if (!ok) {
        unlinkFile(path);
    }
    return ok;
}

// A bare "save.dat" has no parent and gives ".", so the result can always be opened or joined with
// a name.
std::string folderOf(const std::string& path) {
    const std::string dir = fs::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

// A rename or unlink changes the folder's own entries, and flushing the folder is what makes that
// change durable. It is best effort: a folder that cannot be opened is not reported.
void syncFolder(const std::string& dir) {
    step("open");
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        step("fsync");
        ::fsync(fd);
        step("close");
        ::close(fd);
    }
}

// rename swaps the name in one step, so a reader finds the old file or the new one. Source and
// target must lie on one file system, which is why staged files sit beside their targets.
bool renameOver(const std::string& from, const std::string& to, std::string* error) {
    step("rename");
    if (::rename(from.c_str(), to.c_str()) != 0) {
        *error = errnoText("cannot rename onto", to);
        return false;
    }
    return true;
}

// Stages at `stagedPath` what is to become the backup of `path`: the old main file
// through a hard link, so the main name never stands empty, or its copy in a
// folder without hard links; the new text when there is no old file.
bool stageBackup(const std::string& path, const std::string& stagedPath, std::string_view data,
                 std::string* error) {
    // link refuses an existing name, so a leftover from an interrupted write has to go first.
    unlinkFile(stagedPath);
    bool ok = false;
    if (!exists(path)) {
        ok = writeDurable(stagedPath, data, error);
    } else {
        step("link");
        // Both names now refer to the old content. The later rename onto `path` moves only the
        // main name, so the old text lives on under the backup's.
        if (::link(path.c_str(), stagedPath.c_str()) == 0) {
            ok = true;
        } else {
            std::ifstream in(path, std::ios::binary);
            const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // An old file that cannot be opened or read must not end up as an empty backup, so
            // both checks come before the copy is written.
            ok = in.is_open() && !in.bad() && writeDurable(stagedPath, old, error);
        }
    }
    if (!ok) {
        // writeDurable gives its own reason; the text is still empty only when reading the old
        // file failed. This relies on the callers having cleared `error`.
        if (error->empty()) {
            *error = errnoText("cannot keep the backup", stagedPath);
        }
        unlinkFile(stagedPath);
    }
    return ok;
}

// Names of a committed write: the staged file beside each final one, and the list
// whose presence in the folder is the commit.
constexpr std::string_view kStaged = ".next";
constexpr std::string_view kPendingList = "pending_writes";

std::string staged(const std::string& path) {
    return path + std::string(kStaged);
}

}  // namespace

FileSystem& FileSystem::instance() {
    static FileSystem fileSystem;
    return fileSystem;
}

FileSystem::FileSystem() : m_writablePath(withSlash(defaultWritablePath())) {}

void FileSystem::setWritablePath(std::string path) {
    m_writablePath = withSlash(std::move(path));
    std::error_code ec;
    fs::create_directories(m_writablePath, ec);
}

// Each front insertion goes before the earlier ones: adding A and then B at the front searches B
// first.
void FileSystem::addSearchPath(std::string path, bool isFront) {
    path = withSlash(std::move(path));
    if (isFront) {
        m_searchPaths.insert(m_searchPaths.begin(), std::move(path));
    } else {
        m_searchPaths.push_back(std::move(path));
    }
}

// With the search paths "hd/" and "sd/", "a.png" gives "hd/a.png" if that is a regular file, else
// "sd/a.png", else plain "a.png". Empty and absolute names come back without a look at the disk.
std::string FileSystem::fullPathForFilename(std::string_view name) const {
    std::string plain(name);
    if (plain.empty() || plain.front() == '/') {
        return plain;
    }
    std::error_code ec;
    for (const auto& dir : m_searchPaths) {
        std::string candidate = dir + plain;
        if (fs::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return plain;
}

bool FileSystem::createDirectory(const std::string& dir) const {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories returns false for a folder that was already there, so success is judged
    // by whether the folder exists now.
    return fs::is_directory(dir, ec);
}

bool FileSystem::isDirectoryExist(const std::string& dir) const {
    std::error_code ec;
    return fs::is_directory(dir, ec);
}

bool FileSystem::isFileExist(std::string_view name) const {
    std::error_code ec;
    return fs::is_regular_file(fullPathForFilename(name), ec);
}

// Takes the path as given, without the search paths, so a bare name cannot delete a resource found
// through them.
bool FileSystem::removeFile(const std::string& path) const {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::remove(path, ec);
}

bool FileSystem::removeDirectory(const std::string& dir) const {
    std::error_code ec;
    return fs::is_directory(dir, ec) && fs::remove_all(dir, ec) > 0;
}

// An empty file gives an empty string, which callers can tell from the nullopt of a failed read.
std::optional<std::string> FileSystem::readFile(std::string_view name) const {
    std::ifstream in(fullPathForFilename(name), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return content;
}

long long FileSystem::fileSize(std::string_view name) const {
    std::error_code ec;
    const auto size = fs::file_size(fullPathForFilename(name), ec);
    return ec ? -1 : static_cast<long long>(size);
}

bool FileSystem::writeFileSafely(const std::string& path, std::string_view data,
                                 const std::string* backupPath, std::string* error) const {
    std::string ignored;
    if (error == nullptr) {
        error = &ignored;
    }
    error->clear();
    // A committed write of several files lands first, or its older text would later replace this one.
    if (!finishPendingWrites(folderOf(path), error)) {
        return false;
    }
    const std::string temp = path + ".tmp";
    // The new text is fully on disk before the backup is touched, so a full disk fails here with
    // the old backup still in place.
    if (!writeDurable(temp, data, error)) {
        return false;
    }
    if (backupPath != nullptr) {
        const std::string backupTemp = *backupPath + ".tmp";
        // The backup is replaced before the main file. Stopped between the two renames, both names
        // hold the old text.
        if (!stageBackup(path, backupTemp, data, error) || !renameOver(backupTemp, *backupPath, error)) {
            unlinkFile(backupTemp);
            unlinkFile(temp);
            return false;
        }
    }
    if (!renameOver(temp, path, error)) {
        unlinkFile(temp);
        return false;
    }
    syncFolder(folderOf(path));
    return true;
}

bool FileSystem::writeFilesSafely(const std::vector<FileWrite>& files, std::string* error) const {
    std::string ignored;
    if (error == nullptr) {
        error = &ignored;
    }
    error->clear();
    if (files.empty()) {
        return true;
    }
    const std::string dir = folderOf(files.front().path);
    for (const FileWrite& file : files) {
        // The list stores bare names and is looked up in a single folder, so every target must lie
        // there. Folders are compared as text: "a" and "./a" count as different.
        if (folderOf(file.path) != dir || (file.backupPath && folderOf(*file.backupPath) != dir)) {
            *error = "the files of one write must share a folder: " + file.path;
            return false;
        }
    }
    // An earlier committed write lands first, so its staged files are never overwritten half-way.
    if (!finishPendingWrites(dir, error)) {
        return false;
    }
    std::vector<std::string> written;
    // Holds only files that were staged completely; writeDurable and stageBackup remove their own
    // failed file.
    auto dropStaged = [&written] {
        for (const std::string& each : written) {
            unlinkFile(each);
        }
    };
    std::string list;
    for (const FileWrite& file : files) {
        if (!writeDurable(staged(file.path), file.data, error)) {
            dropStaged();
            return false;
        }
        written.push_back(staged(file.path));
        std::string backupName;
        if (file.backupPath) {
            if (!stageBackup(file.path, staged(*file.backupPath), file.data, error)) {
                dropStaged();
                return false;
            }
            written.push_back(staged(*file.backupPath));
            backupName = fs::path(*file.backupPath).filename().string();
        }
        // "a.dat" with the backup "a.bak" adds the line "a.dat", tab, "a.bak"; without a backup
        // nothing follows the tab.
        list += fs::path(file.path).filename().string() + '\t' + backupName + '\n';
    }
    const std::string pending = dir + "/" + std::string(kPendingList);
    // The list is itself written aside and renamed, so a half-written one never carries the name
    // that means commit. Up to this rename no final file has changed, and dropping the staged
    // files undoes everything.
    if (!writeDurable(pending + ".tmp", list, error) || !renameOver(pending + ".tmp", pending, error)) {
        unlinkFile(pending + ".tmp");
        dropStaged();
        return false;
    }
    syncFolder(dir);
    // A false from here comes after the commit: the list remains, and the next write in this
    // folder tries the renames again.
    return finishPendingWrites(dir, error);
}

// Can be run any number of times: without a list there is nothing to do, and a staged file that is
// gone was renamed by an earlier run and is skipped.
bool FileSystem::finishPendingWrites(const std::string& folder, std::string* error) const {
    std::string ignored;
    if (error == nullptr) {
        error = &ignored;
    }
    const std::string dir = folder.empty() ? "." : folder;
    const std::string pending = dir + "/" + std::string(kPendingList);
    step("open");
    std::ifstream in(pending, std::ios::binary);
    if (!in) {
        return true;
    }
    // One line per file: its name and its backup's name (empty without), split by a tab.
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        const std::string name = line.substr(0, tab);
        const std::string backup = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        // The backup goes first, so a stop between the two leaves the old text in both places.
        // Names with a slash are skipped, which keeps the renames inside the folder.
        for (const std::string& each : {backup, name}) {
            if (each.empty() || each.find('/') != std::string::npos) {
                continue;
            }
            const std::string target = dir + "/" + each;
            if (exists(staged(target)) && !renameOver(staged(target), target, error)) {
                return false;
            }
        }
    }
    in.close();
    // The renames must be durable before the list goes, or a crash could lose the list with some
    // of them undone. The second sync makes the removal last: a list that came back could publish
    // files a later write had only begun to stage.
    syncFolder(dir);
    unlinkFile(pending);
    syncFolder(dir);
    return true;
}

// The hook is shared by every instance in the process; nullptr turns it off.
void FileSystem::setStepHook(StepHook hook) {
    g_stepHook.store(hook);
}

}  // namespace cm::host

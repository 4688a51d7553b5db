#include "host/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace cm::host {

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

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

std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Writes all of `data` to `fd`, retrying short writes.
bool writeAll(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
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
bool writeDurable(const std::string& path, std::string_view data, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = errnoText("cannot create", path);
        return false;
    }
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    if (!ok) {
        *error = errnoText("cannot write", path);
    }
    if (::close(fd) != 0 && ok) {
        *error = errnoText("cannot close", path);
        ::unlink(path.c_str());
        return false;
    }
    if (!ok) {
        ::unlink(path.c_str());
    }
    return ok;
}

void syncFolder(const std::string& path) {
    const std::string dir = fs::path(path).parent_path().string();
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool renameOver(const std::string& from, const std::string& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        *error = errnoText("cannot rename onto", to);
        return false;
    }
    return true;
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

void FileSystem::addSearchPath(std::string path, bool isFront) {
    path = withSlash(std::move(path));
    if (isFront) {
        m_searchPaths.insert(m_searchPaths.begin(), std::move(path));
    } else {
        m_searchPaths.push_back(std::move(path));
    }
}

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

bool FileSystem::removeFile(const std::string& path) const {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::remove(path, ec);
}

bool FileSystem::removeDirectory(const std::string& dir) const {
    std::error_code ec;
    return fs::is_directory(dir, ec) && fs::remove_all(dir, ec) > 0;
}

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
    const std::string temp = path + ".tmp";
    if (!writeDurable(temp, data, error)) {
        return false;
    }
    if (backupPath != nullptr) {
        // The old main file becomes the backup through a hard link, so the main
        // name never stands empty; without an old file the backup gets the new text.
        const std::string backupTemp = *backupPath + ".tmp";
        ::unlink(backupTemp.c_str());
        struct stat st {};
        const bool hadMain = ::stat(path.c_str(), &st) == 0;
        bool staged = false;
        if (!hadMain) {
            staged = writeDurable(backupTemp, data, error);
        } else if (::link(path.c_str(), backupTemp.c_str()) == 0) {
            staged = true;
        } else if (auto old = readFile(path)) {
            // A folder without hard links: copy the old file instead.
            staged = writeDurable(backupTemp, *old, error);
        }
        if (!staged || !renameOver(backupTemp, *backupPath, error)) {
            if (error->empty()) {
                *error = errnoText("cannot keep the backup", *backupPath);
            }
            ::unlink(backupTemp.c_str());
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (!renameOver(temp, path, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(path);
    return true;
}

}  // namespace cm::host

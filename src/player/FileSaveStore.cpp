/*
 * Loads and saves tables as text files, falling back to a backup copy when the main file gives no
 * table. The two directions share m_damaged: loading marks a main file that exists but does not
 * read, and the next save of that name moves it aside before writing.
 */
#include "player/FileSaveStore.h"

#include <cstdio>

#include "core/Log.h"
#include "core/SaveText.h"

namespace cm {

FileSaveStore::FileSaveStore(host::FileSystem& files) : m_files(files) {}

std::string FileSaveStore::pathOf(const std::string& fileName) const {
    return m_files.writablePath() + "Data/" + fileName;
}

std::optional<Value> FileSaveStore::readTable(const std::string& path) const {
    std::optional<std::string> text = m_files.readFile(path);
    if (!text) {
        return std::nullopt;
    }
    Value table = SaveText::read(*text);
    if (!table.isTable()) {
        return std::nullopt;
    }
    return table;
}

std::optional<Value> FileSaveStore::loadTable(const std::string& fileName) {
    const std::string path = pathOf(fileName);
    if (std::optional<Value> table = readTable(path)) {
        return table;
    }
    // readTable gives nothing for a missing file and for an unreadable one alike; only the latter
    // has something to keep.
    if (m_files.isFileExist(path)) {
        m_damaged.insert(fileName);
    }
    return readTable(path + "_backup");
}

bool FileSaveStore::saveTable(const Value& table, const std::string& fileName) {
    const std::string dir = m_files.writablePath() + "Data";
    if (!m_files.isDirectoryExist(dir) && !m_files.createDirectory(dir)) {
        print("save failed: cannot make " + dir);
        return false;
    }
    const std::string path = pathOf(fileName);
    if (m_damaged.count(fileName) != 0) {
        // A failed rename stops the save only while the file is still there; if it has vanished,
        // nothing is left to keep.
        if (std::rename(path.c_str(), (path + "_damaged").c_str()) != 0 && m_files.isFileExist(path)) {
            print("save failed: cannot keep aside " + path);
            return false;
        }
        m_damaged.erase(fileName);
    }
    std::string text;
    try {
        text = SaveText::write(table);
    } catch (const std::exception& e) {
        print(std::string("save failed: ") + e.what());
        return false;
    }
    const std::string backup = path + "_backup";
    std::string error;
    if (!m_files.writeFileSafely(path, text, &backup, &error)) {
        print("save failed: " + error);
        return false;
    }
    return true;
}

}  // namespace cm

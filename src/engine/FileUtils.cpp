/*
 * Stands between the game's tables and the host's file system. Saving turns a table into text and
 * hands it to the host's safe write; loading reads the main file and falls back to the backup.
 * Both directions name the backup through backupPathOf and build the path through savePath, so a
 * change to either must suit files already on disk. Failed saves are logged and come back as
 * false.
 */
#include "engine/FileUtils.h"

#include <cstdio>
#include <filesystem>

#include "core/Log.h"
#include "core/SaveText.h"

namespace cm {

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils(host::FileSystem& files) : m_files(files) {}

std::string FileUtils::savePath(std::string_view fileName) const {
    return m_files.writablePath() + "Data/" + std::string(fileName);
}

bool FileUtils::saveToTableFile(const Value& t, std::string_view fileName, bool isBackup) {
    std::string text;
    try {
        // The text is complete before the disk is touched, so a value that cannot be written
        // leaves the old save as it was.
        text = SaveText::write(t);
    } catch (const std::exception& e) {
        logError("cannot write save file " + std::string(fileName) + ": " + e.what());
        return false;
    }
    m_files.createDirectory(m_files.writablePath() + "Data");
    return saveDataToFile(text, false, savePath(fileName), isBackup);
}

bool FileUtils::saveToTableFiles(const std::vector<std::pair<std::string, Value>>& files) {
    std::vector<std::string> texts;
    texts.reserve(files.size());
    // All tables become text before the first write: one that fails means none of the files
    // changes.
    try {
        for (const auto& [fileName, table] : files) {
            texts.push_back(SaveText::write(table));
        }
    } catch (const std::exception& e) {
        // texts holds just the tables that succeeded, so its size is the index of the one that
        // failed. If the third table throws, two texts are stored and files[2] is named.
        logError("cannot write save file " + files[texts.size()].first + ": " + e.what());
        return false;
    }
    m_files.createDirectory(m_files.writablePath() + "Data");
    std::vector<host::FileSystem::FileWrite> writes;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string path = savePath(files[i].first);
        writes.push_back({path, texts[i], backupPathOf(path)});
    }
    std::string error;
    if (!m_files.writeFilesSafely(writes, &error)) {
        std::string names;
        for (const auto& file : files) {
            names += (names.empty() ? "" : ", ") + file.first;
        }
        logError("cannot save " + names + ": " + error);
        return false;
    }
    return true;
}

Value FileUtils::loadTableFile(std::string_view fileName) {
    return loadTableDataFromFile(savePath(fileName));
}

// A missing file and a bad one both give nil; `damaged` tells them apart. It is set only when the
// file was read but its text gave no table.
Value FileUtils::readTable(const std::string& path, bool* damaged) const {
    *damaged = false;
    const auto text = m_files.readFile(path);
    if (!text) {
        return Value();
    }
    SaveText::Error error;
    Value value = SaveText::read(*text, &error);
    if (value.isTable()) {
        return value;
    }
    *damaged = true;
    // For nil the reader's own message is logged. Text that reads well but holds, say, a lone
    // number also counts as damaged, and then its type is logged.
    logError("save file " + path + " does not read as a table: " +
             (value.isNil() ? error.message : std::string("it holds a ") + value.typeName()));
    return Value();
}

Value FileUtils::loadTableDataFromFile(const std::string& filePath, bool isEncrypt) {
    (void)isEncrypt;  // no file of the game is enciphered
    std::string error;
    // Has to run before the read, or the main file could still be the old one of a half-finished
    // group. It works on the whole folder, so for "Data/a" it finishes what is pending in "Data".
    // A failure is logged and loading goes on with what is there.
    if (!m_files.finishPendingWrites(std::filesystem::path(filePath).parent_path().string(), &error)) {
        logError("cannot finish the interrupted save in " + filePath + "'s folder: " + error);
    }
    bool damaged = false;
    Value table = readTable(filePath, &damaged);
    // Only a file that was read and rejected is moved; a missing one goes straight on to the
    // backup.
    if (damaged) {
        const std::string aside = filePath + "_damaged";
        if (std::rename(filePath.c_str(), aside.c_str()) == 0) {
            logError("kept the unreadable save file as " + aside);
        }
    }
    if (table.isTable()) {
        return table;
    }
    bool backupDamaged = false;
    // A bad backup is logged by readTable but stays where it is, so the flag goes unused. The
    // caller gets nil both when there was no save yet and when neither copy reads.
    return readTable(backupPathOf(filePath), &backupDamaged);
}

bool FileUtils::saveDataToFile(std::string_view fileData, bool isEncrypt, const std::string& filePath,
                               bool isBackup) {
    (void)isEncrypt;
    const std::string backup = backupPathOf(filePath);
    std::string error;
    // A null backup path asks the host to keep no copy of the replaced file.
    if (!m_files.writeFileSafely(filePath, fileData, isBackup ? &backup : nullptr, &error)) {
        logError("cannot save " + filePath + ": " + error);
        return false;
    }
    return true;
}

// False covers both a missing file and a failed removal; removal is tried only when the file
// exists.
bool FileUtils::checkAndRemoveFile(const std::string& filePath) {
    return m_files.isFileExist(filePath) && m_files.removeFile(filePath);
}

bool FileUtils::checkAndRemoveDirectory(const std::string& dir) {
    return m_files.isDirectoryExist(dir) && m_files.removeDirectory(dir);
}

// An unreadable file and an empty one look the same here; getFileSize tells them apart with -1.
std::string FileUtils::getFileData(const std::string& fileName) const {
    return m_files.readFile(fileName).value_or(std::string());
}

Value FileUtils::execScriptFile(const std::string& fileName) {
    logError("refused to run script file " + fileName + ": the game runs no code from disk");
    return Value();
}

}  // namespace cm

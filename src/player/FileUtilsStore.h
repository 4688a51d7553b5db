#pragma once
// The player's save files through the file utilities: "Data/<name>" in the save
// text with its "_backup" copy, the backup read when the main file does not; the
// files of one save land together.

#include "engine/FileUtils.h"
#include "player/PlayerEnv.h"

namespace cm {

class FileUtilsStore : public SaveStore {
public:
    explicit FileUtilsStore(FileUtils& files = FileUtils::getInstance()) : m_files(files) {}

    std::optional<Value> loadTable(const std::string& fileName) override {
        Value table = m_files.loadTableFile(fileName);
        return table.isTable() ? std::optional<Value>(std::move(table)) : std::nullopt;
    }
    bool saveTable(const Value& table, const std::string& fileName) override {
        return m_files.saveToTableFile(table, fileName);
    }
    bool saveTables(const std::vector<std::pair<std::string, Value>>& files) override {
        return m_files.saveToTableFiles(files);
    }

private:
    FileUtils& m_files;
};

}  // namespace cm

#pragma once
// The player's save files on the host's file access, in the save text: "Data/<name>"
// with its backup "Data/<name>_backup". Reading tries the main file, then the backup.
// A main file that does not read is kept aside as "<name>_damaged" before the
// next write, so the good backup is not replaced by it.

#include <set>
#include <string>

#include "host/FileSystem.h"
#include "player/PlayerEnv.h"

namespace cm {

class FileSaveStore : public SaveStore {
public:
    explicit FileSaveStore(host::FileSystem& files = host::FileSystem::instance());

    std::optional<Value> loadTable(const std::string& fileName) override;
    bool saveTable(const Value& table, const std::string& fileName) override;

    std::string pathOf(const std::string& fileName) const;

private:
    std::optional<Value> readTable(const std::string& path) const;

    host::FileSystem& m_files;
    std::set<std::string> m_damaged;
};

}  // namespace cm

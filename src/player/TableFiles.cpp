/*
 * Installs a table reader that asks for the file first, so a missing table comes back as nothing.
 */
#include "player/TableFiles.h"

#include "player/Metadata/MetaFile.h"

namespace cm {

void useTableFiles(FileUtils& files) {
    MetaFile::setReader([&files](const std::string& path) -> std::optional<std::string> {
        if (!files.isFileExist(path)) {
            return std::nullopt;
        }
        return files.getFileData(path);
    });
}

}  // namespace cm

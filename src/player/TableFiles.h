#pragma once
// The game tables read through the file utilities: "data/<table>.json" found
// on the resource search paths. Start-up installs this before the player starts.

#include "engine/FileUtils.h"

namespace cm {

// `files` must outlive every table read.
void useTableFiles(FileUtils& files = FileUtils::getInstance());

}  // namespace cm

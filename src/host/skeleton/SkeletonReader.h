#pragma once
// Reads a ".skel" file (JSON, see docs/skeleton-format.md) into skeleton data,
// with its attachments made by an attachment loader. Reading is strict: a
// text that is no skeleton gives nothing and the reason, never a crash.

#include <memory>
#include <string>
#include <string_view>

#include "host/skeleton/Atlas.h"
#include "host/skeleton/SkeletonData.h"

namespace cm::host::skel {

// Lengths, positions and attachment sizes are multiplied by `scale`. Null with the reason in `error`.
std::shared_ptr<SkeletonData> readSkeletonData(std::string_view text, const AttachmentLoader& loader,
                                               float scale, std::string* error);

}  // namespace cm::host::skel

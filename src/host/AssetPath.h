#pragma once
// Read-only resources are named relative to the asset folder; an absolute path stands as it is.

#include <filesystem>
#include <string>
#include <string_view>

namespace cm::host {

inline std::string resolveAsset(const std::filesystem::path& root, std::string_view path) {
    std::filesystem::path p(path);
    if (p.is_absolute() || root.empty()) {
        return p.string();
    }
    return (root / p).string();
}

}  // namespace cm::host

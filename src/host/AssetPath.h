#pragma once
// Read-only resources are named relative to the asset folder, and found by a
// resolver: the file system's search paths in the running game, one folder in
// tests. An absolute path stands as it is.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace cm::host {

using AssetResolver = std::function<std::string(std::string_view name)>;

inline AssetResolver rootResolver(std::filesystem::path root) {
    return [root = std::move(root)](std::string_view name) {
        std::filesystem::path p(name);
        return p.is_absolute() || root.empty() ? p.string() : (root / p).string();
    };
}

}  // namespace cm::host

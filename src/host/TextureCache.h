#pragma once
// Textures loaded from PNG files by path, each loaded once. A file that is
// missing or unreadable is a logged error and gives nothing (nothing is
// remembered, so a later read tries again); callers draw `placeholder()`.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/AssetPath.h"

#include "host/Texture.h"

namespace cm::host {

class TextureCache {
public:
    explicit TextureCache(std::filesystem::path assetRoot = {});

    void setAssetResolver(AssetResolver resolver) { m_resolve = std::move(resolver); }
    // Where a resource of that name is read from (other resources read beside textures use it too).
    std::string resolvePath(std::string_view name) const {
        return m_resolve ? m_resolve(name) : std::string(name);
    }

    // The texture of the path, loading it on first use; nullptr (and a logged error) when it cannot.
    std::shared_ptr<Texture> addImage(const std::string& path);
    // Only what is loaded already.
    std::shared_ptr<Texture> cached(const std::string& path) const;
    // A magenta and black checker that marks a missing picture on screen.
    std::shared_ptr<Texture> placeholder();

    void releaseImage(const std::string& path);
    void releaseAllTextures();
    // Forgets every texture that nothing else holds, except the kept paths; returns the forgotten paths.
    std::vector<std::string> removeUnusedTextures(const std::set<std::string>& keep = {});
    // One line per texture: path, size and holders.
    std::string cachedInfo() const;
    size_t size() const { return m_textures.size(); }

private:
    AssetResolver m_resolve;
    std::map<std::string, std::shared_ptr<Texture>> m_textures;
    std::shared_ptr<Texture> m_placeholder;
};

}  // namespace cm::host

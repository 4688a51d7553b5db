#pragma once
// Image files by path and the memo of their textures. The host's texture cache
// owns the textures; the memo only remembers them, so that a texture the host
// frees as unused is not kept alive here.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cm {

namespace host {
class Texture;
class TextureCache;
}  // namespace host

class TextureCache {
public:
    static TextureCache& getInstance();
    static void destroyInstance();

    // The memo read: the texture of the path, loaded by the host on first read. Null (logged by the
    // host) when it cannot be loaded; nothing is remembered then, so the next read tries again.
    std::shared_ptr<host::Texture> addImage(const std::string& path);
    // The memo forgets the path, then the host releases the image.
    void releaseImage(const std::string& path);
    void releaseAllTextures();
    // The host frees every texture that nothing uses, except the kept paths; the memo forgets each
    // freed path.
    void removeUnusedTextures(const std::vector<std::string>& keepList = {});
    std::string getCachedInfo() const;

    std::map<std::string, std::weak_ptr<host::Texture>, std::less<>> m_images;

private:
    static host::TextureCache& hostCache();
};

}  // namespace cm

#pragma once
// An image in memory: premultiplied RGBA, top row first. The GL renderer
// uploads it on first use and again after the pixels change; the null path
// only reads its size.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace cm::host {

// Whoever holds a GPU copy of a texture; told when the texture goes away.
class TextureOwner {
public:
    virtual void textureDestroyed(uint32_t gpuName) = 0;

protected:
    ~TextureOwner() = default;
};

class Texture {
public:
    // RGBA rows, top row first; straight colour is premultiplied here.
    Texture(int width, int height, std::vector<uint8_t> rgba, std::string path = {},
            bool premultiplied = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Any SDL surface, converted to RGBA; nullptr when the conversion fails.
    static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface, std::string path = {});
    // One colour, for tests and plain quads.
    static std::shared_ptr<Texture> solid(int width, int height, uint32_t straightRgba);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // The path it was loaded from; empty for a made texture.
    const std::string& path() const { return m_path; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    // Replaces the pixels (straight RGBA, or already premultiplied as opaque pictures are); the GPU
    // copy is refreshed at the next draw.
    void replace(int width, int height, std::vector<uint8_t> rgba, bool premultiplied = false);
    // The premultiplied pixels to change in place, at a new size (a taller picture keeps its rows and
    // adds clear ones); the GPU copy is refreshed at the next draw.
    std::vector<uint8_t>& editPixels(int width, int height);
    // The same pixels where only rows [from, to) change: the next draw sends only the changed rows
    // while the size stays.
    std::vector<uint8_t>& editRows(int from, int to);

    // Changes whenever the pictured content may have (made, replaced, edited, drawn into), and is
    // never the same for two textures, so an unchanged stamp means unchanged pixels.
    uint64_t contentStamp() const { return m_contentStamp; }
    // The GPU copy was drawn into (a render pass).
    void markDrawn();

    // GPU bookkeeping, for the renderer only.
    uint32_t gpuName() const { return m_gpuName; }
    bool gpuStale() const { return m_gpuStale; }
    // While stale: whether the GPU copy has the picture's size and only rows [from, to) changed.
    bool gpuRowsStale(int& from, int& to) const;
    void setGpuCopy(uint32_t name, TextureOwner* owner);
    void forgetGpuCopy();

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
    std::string m_path;
    uint32_t m_gpuName = 0;
    bool m_gpuStale = true;
    // What the GPU copy holds; the changed rows since, when only some changed.
    int m_gpuWidth = 0;
    int m_gpuHeight = 0;
    bool m_onlyRows = false;
    int m_staleFrom = 0;
    int m_staleTo = 0;
    TextureOwner* m_owner = nullptr;
    uint64_t m_contentStamp;
};

}  // namespace cm::host

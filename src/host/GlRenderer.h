#pragma once
// Draws a DrawList with OpenGL 3.3 core: one draw call per batch, from one
// streamed vertex buffer and a shared quad index buffer. Each frame is drawn
// into an off-screen frame buffer and then copied to the window's, so the
// last drawn frame can be read back for screenshots at any time.
// Needs a current GL 3.3 context for its whole life.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/DrawList.h"
#include "host/Geometry.h"
#include "host/RenderTarget.h"
#include "host/Texture.h"

namespace cm::host {

class GlRenderer final : public TextureOwner, public RenderPassDrawer {
public:
    // Throws std::runtime_error when the standard program does not build.
    GlRenderer();
    virtual ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The frame is `frameWidth` x `frameHeight` pixels; the design area of `designSize` units lies at
    // `viewport` (pixels); outside it the frame shows `clear`.
    void render(const DrawList& list, int frameWidth, int frameHeight, Rect2 viewport, Size2 designSize,
                Color4B clear);
    // Draws the list over the window's copy of the last frame, in frame pixels from the lower-left
    // corner. Screenshots read the off-screen frame, so they never show it; its draw calls are not
    // the frame's.
    void drawOverlay(const DrawList& list);
    // Draw calls of the last render().
    int lastDrawCalls() const { return m_drawCalls; }
    // The last drawn frame, opaque RGBA, top row first; false when nothing was drawn yet.
    bool readLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // As a PNG file; false (with a logged reason) when it cannot.
    bool saveLastFrame(const std::string& path) const;

    void textureDestroyed(uint32_t gpuName) override;
    // Render targets' pictures: drawn into through a frame buffer of their own.
    void drawPass(Texture& picture, bool depthStencil, const DrawList& list) override;
    bool savePicture(Texture& picture, const std::string& path) override;

    // Draws the list into the frame buffer bound now, whose area shows `designSize` units (stencil,
    // programs and blending as in render()). Render targets draw their passes through it.
    void drawList(const DrawList& list, Size2 designSize);

private:
    struct CompiledProgram {
        uint32_t program = 0;  // 0: failed, drawn with the standard program
        uint64_t version = ~uint64_t{0};
        int mvp = -1, projection = -1, time = -1;
    };
    // The GL program of a program state, compiled on first use (the standard one when it fails).
    const CompiledProgram* useProgram(uint32_t id, Size2 designSize);
    void useStandard(Size2 designSize, bool stencilWriting, float alphaThreshold);
    void ensureTarget(int width, int height);
    void ensureIndices(size_t quads);
    uint32_t bindTexture(const Texture* texture);

    uint32_t m_program = 0;
    int m_projLocation = -1;
    uint32_t m_vao = 0, m_vbo = 0, m_ibo = 0;
    size_t m_indexQuads = 0;
    uint32_t m_fbo = 0, m_fboColor = 0;
    int m_targetW = 0, m_targetH = 0;
    bool m_drawn = false;
    int m_drawCalls = 0;
    uint32_t m_white = 0;
    std::unordered_map<uint32_t, Texture*> m_uploaded;
    std::unordered_map<uint32_t, CompiledProgram> m_programs;
    struct PictureTarget {
        uint32_t fbo = 0, depthStencil = 0;
    };
    // By the picture's GL texture.
    std::unordered_map<uint32_t, PictureTarget> m_pictures;
    uint32_t pictureTarget(Texture& picture, bool depthStencil);
    uint32_t m_stencilProgram = 0;
    int m_stencilProjLocation = -1, m_stencilThresholdLocation = -1;
    uint32_t m_fboDepthStencil = 0;
};

}  // namespace cm::host

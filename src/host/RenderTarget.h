#pragma once
// An off-screen picture that trees are drawn into, shown by a sprite child
// that covers the node's content box. Drawing between begin() and end() is
// recorded as a draw list, which the pass drawer (the GL renderer, while one
// exists) draws into the picture at end(). Without a drawer (the null path)
// nothing is drawn and saving is refused.

#include <memory>
#include <string>

#include "host/DrawList.h"
#include "host/Node.h"
#include "host/Sprite.h"
#include "host/Texture.h"

namespace cm::host {

// What draws passes into pictures and reads them back.
class RenderPassDrawer {
public:
    virtual void drawPass(Texture& picture, bool depthStencil, const DrawList& list) = 0;
    // Writes the picture as a PNG; false (logged) when it cannot.
    virtual bool savePicture(Texture& picture, const std::string& path) = 0;

protected:
    ~RenderPassDrawer() = default;
};

class RenderTarget : public Node {
public:
    static constexpr std::string_view kTypeName = "RenderTarget";
    // width x height pixels of 32-bit RGBA, transparent at first; a depth-stencil format other than 0
    // gives the picture a depth and stencil buffer.
    RenderTarget(SceneGraph& graph, int width, int height, int depthStencilFormat);

    Sprite* sprite() const;
    const std::shared_ptr<Texture>& picture() const { return m_picture; }
    bool hasDepthStencil() const { return m_depthStencil; }

    // Opens a pass; a pass open already goes on.
    void begin();
    // Draws the tree into the open pass with its own transform (false when no pass is open).
    bool add(const Node& tree);
    // Closes the pass and has it drawn.
    void end();
    bool isOpen() const { return static_cast<bool>(m_open); }
    // Writes the picture as a PNG; false (logged) when it cannot or when nothing draws.
    bool saveToFile(const std::string& path);

    // The drawer of every target; null for none.
    static void setDrawer(RenderPassDrawer* drawer);
    static RenderPassDrawer* drawer();
    // Passes drawn so far (all targets).
    static uint64_t drawnPasses();

private:
    std::shared_ptr<Texture> m_picture;
    bool m_depthStencil = false;
    Handle m_sprite;
    std::shared_ptr<DrawList> m_open;
};

}  // namespace cm::host

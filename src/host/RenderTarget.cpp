/*
 * Records node trees into a draw list and hands it to a shared drawer that fills the target's
 * picture. A pass runs begin, add, end; add and end do nothing without an open pass. The drawer
 * and the pass count are shared by all targets.
 */
#include "host/RenderTarget.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/Log.h"
#include "host/SceneGraph.h"

namespace cm::host {

RenderTarget::RenderTarget(SceneGraph& graph, int width, int height, int depthStencilFormat)
    : Node(graph), m_depthStencil(depthStencilFormat != 0) {
    // Sizes below 1 become 1, so the picture and the content box are never empty.
    width = std::max(1, width);
    height = std::max(1, height);
    m_picture = std::make_shared<Texture>(width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0),
                                          "", true);
    setContentSize({static_cast<float>(width), static_cast<float>(height)});
    Sprite& s = graph.create<Sprite>();
    s.setTexture(m_picture);
    // GL pictures keep their bottom row first.
    s.setFlippedY(true);
    s.setAnchorPoint({0, 0});
    addChild(s);
    m_sprite = s.handle();
}

Sprite* RenderTarget::sprite() const {
    return graph().nodeAs<Sprite>(m_sprite);
}

namespace {
// Not owned: whoever installs a drawer must set null before destroying it.
RenderPassDrawer* g_drawer = nullptr;
uint64_t g_drawn = 0;
}  // namespace

void RenderTarget::setDrawer(RenderPassDrawer* drawer) {
    g_drawer = drawer;
}

RenderPassDrawer* RenderTarget::drawer() {
    return g_drawer;
}

uint64_t RenderTarget::drawnPasses() {
    return g_drawn;
}

// Calling this again during a pass keeps what has been recorded.
void RenderTarget::begin() {
    if (!m_open) {
        m_open = std::make_shared<DrawList>();
        m_open->beginList();
    }
}

bool RenderTarget::add(const Node& tree) {
    if (!m_open) {
        return false;
    }
    m_open->addTree(tree);
    return true;
}

void RenderTarget::end() {
    if (!m_open) {
        return;
    }
    m_open->endList();
    if (g_drawer) {
        g_drawer->drawPass(*m_picture, m_depthStencil, *m_open);
        ++g_drawn;
    }
    // Dropped even without a drawer, so the next begin starts an empty list.
    m_open.reset();
}

bool RenderTarget::saveToFile(const std::string& path) {
    if (!g_drawer) {
        logError(fmt::format("saveToFile \"{}\": nothing is drawn on this backend", path));
        return false;
    }
    return g_drawer->savePicture(*m_picture, path);
}

}  // namespace cm::host

/*
 * Turns node trees into one vertex array and the batches over it. Visiting appends four vertices
 * per quad and records commands tagged with the current global z; finish then sorts the commands
 * if a visited node had a non-zero one, rewrites the vertices to match and merges neighbouring
 * commands. Batches exist only after finish, which appends to them, so a list is cleared before it
 * is built again.
 */
#include "host/DrawList.h"

#include <algorithm>

#include "host/Node.h"

namespace cm::host {

void DrawList::clear() {
    m_vertices.clear();
    m_batches.clear();
    m_commands.clear();
    m_anyGlobalZ = false;
}

void DrawList::build(const Node* root) {
    clear();
    if (root) {
        visit(*root, Affine{}, Color4B{}, false, false);
    }
    finish();
}

// The loop before the node's own draw stops at the first child whose local z is not negative, so
// it relies on the children being sorted by local z. An invisible node hides its whole subtree.
void DrawList::visit(const Node& node, const Affine& parentWorld, Color4B parentShown, bool cascadeOpacity,
                     bool cascadeColor) {
    if (!node.isVisible()) {
        return;
    }
    const Affine world = parentWorld * node.nodeToParentTransform();
    const Color3B own = node.color();
    Color4B shown{own.r, own.g, own.b, node.opacity()};
    // Opacities multiply as fractions of 255 and round down: 128 under a parent's 128 gives 64.
    if (cascadeOpacity) {
        shown.a = static_cast<uint8_t>(unsigned{shown.a} * parentShown.a / 255);
    }
    if (cascadeColor) {
        shown.r = static_cast<uint8_t>(unsigned{shown.r} * parentShown.r / 255);
        shown.g = static_cast<uint8_t>(unsigned{shown.g} * parentShown.g / 255);
        shown.b = static_cast<uint8_t>(unsigned{shown.b} * parentShown.b / 255);
    }
    const bool passOpacity = node.isCascadeOpacityEnabled();
    const bool passColor = node.isCascadeColorEnabled();
    const auto& children = node.children();
    m_globalZ = node.globalZOrder();
    const_cast<Node&>(node).beginContent(*this, world, shown);
    size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) {
        visit(*children[i], world, shown, passOpacity, passColor);
    }
    // Visiting the children left their global z here, so the node's own is set again before it
    // draws, and once more before endContent.
    m_globalZ = node.globalZOrder();
    m_anyGlobalZ = m_anyGlobalZ || m_globalZ != 0;
    const_cast<Node&>(node).draw(*this, world, shown);
    for (; i < children.size(); ++i) {
        visit(*children[i], world, shown, passOpacity, passColor);
    }
    m_globalZ = node.globalZOrder();
    const_cast<Node&>(node).endContent(*this);
}

void DrawList::addStencilBegin(float alphaThreshold, bool inverted) {
    addMarker(BatchKind::StencilBegin, alphaThreshold, inverted);
}

void DrawList::addMarker(BatchKind kind, float alphaThreshold, bool inverted) {
    DrawBatch marker;
    marker.kind = kind;
    marker.alphaThreshold = alphaThreshold;
    marker.inverted = inverted;
    // A marker keeps a quad count of 0, so finish copies an empty range for it.
    marker.firstQuad = static_cast<uint32_t>(m_vertices.size() / 4);
    m_commands.push_back({marker, m_globalZ});
}

void DrawList::addQuad(const Texture* texture, BlendFunc blend, uint32_t program,
                       const Vertex (&corners)[4]) {
    const auto quad = static_cast<uint32_t>(m_vertices.size() / 4);
    m_vertices.insert(m_vertices.end(), std::begin(corners), std::end(corners));
    // The quad extends the last command only when state and global z agree and it directly follows
    // that command's quads. A marker in between therefore starts a new command.
    if (!m_commands.empty()) {
        DrawBatch& last = m_commands.back().batch;
        if (last.kind == BatchKind::Quads && m_commands.back().globalZ == m_globalZ &&
            last.texture == texture && last.blend == blend && last.program == program &&
            last.firstQuad + last.quadCount == quad) {
            ++last.quadCount;
            return;
        }
    }
    m_commands.push_back({DrawBatch{texture, blend, program, quad, 1}, m_globalZ});
}

void DrawList::addQuad(const Texture* texture, BlendFunc blend, uint32_t program, const Affine& world,
                       Rect2 area, const QuadUV& uv, Color4B shown) {
    // Corner i takes entry i of the texture coordinates, so this order must stay that of QuadUV.
    const Vec2 corners[4] = {
        {area.x, area.y}, {area.maxX(), area.y}, {area.x, area.maxY()}, {area.maxX(), area.maxY()}};
    Vertex q[4];
    for (int i = 0; i < 4; ++i) {
        q[i] = makeVertex(world.apply(corners[i]), uv.u[i], uv.v[i], shown);
    }
    addQuad(texture, blend, program, q);
}

void DrawList::finish() {
    if (m_anyGlobalZ) {
        // Higher global z draws later; equal values keep tree order.
        std::stable_sort(m_commands.begin(), m_commands.end(),
                         [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
        // Sorting moved the commands but not their vertices, so each range is copied in the new
        // order and its first quad rewritten. With quads 0 and 1 at z 1 and quad 2 at z 0, quad 2
        // moves to place 0 and the other two start at 1.
        m_sorted.clear();
        m_sorted.reserve(m_vertices.size());
        for (Command& c : m_commands) {
            const auto first = static_cast<uint32_t>(m_sorted.size() / 4);
            m_sorted.insert(m_sorted.end(), m_vertices.begin() + c.batch.firstQuad * 4,
                            m_vertices.begin() + (c.batch.firstQuad + c.batch.quadCount) * 4);
            c.batch.firstQuad = first;
        }
        m_vertices.swap(m_sorted);
    }
    // Commands kept apart by global z, or brought together by the sort, can still share a batch
    // here. Markers never merge, so the clipped parts keep their borders.
    for (const Command& c : m_commands) {
        if (!m_batches.empty()) {
            DrawBatch& last = m_batches.back();
            if (last.kind == BatchKind::Quads && c.batch.kind == BatchKind::Quads &&
                last.texture == c.batch.texture && last.blend == c.batch.blend &&
                last.program == c.batch.program && last.firstQuad + last.quadCount == c.batch.firstQuad) {
                last.quadCount += c.batch.quadCount;
                continue;
            }
        }
        m_batches.push_back(c.batch);
    }
}

}  // namespace cm::host

/*
 * Brackets the node's children between stencil markers in the draw list: beginContent adds the
 * begin marker, the stencil's own tree and the content marker, and endContent closes the part.
 */
#include "host/Clipping.h"

#include "host/DrawList.h"
#include "host/SceneGraph.h"

namespace cm::host {

ClippingNode::ClippingNode(SceneGraph& graph, Node* stencil) : Node(graph) {
    setStencil(stencil);
}

ClippingNode::~ClippingNode() {
    table().release(m_stencil);
}

void ClippingNode::setStencil(Node* stencil) {
    const Handle next = stencil ? stencil->handle() : kNullHandle;
    // Retained before the old one is released, so setting the same stencil again cannot drop its
    // last reference.
    table().retain(next);
    table().release(m_stencil);
    m_stencil = next;
}

Node* ClippingNode::stencil() const {
    return graph().node(m_stencil);
}

void ClippingNode::beginContent(DrawList& out, const Affine& world, Color4B shown) {
    out.addStencilBegin(m_alphaThreshold, m_inverted);
    if (const Node* s = stencil()) {
        out.visitTree(*s, world, shown);
    }
    out.addStencilContent();
}

void ClippingNode::endContent(DrawList& out) {
    out.addStencilEnd();
}

}  // namespace cm::host

/*
 * Passes the stencil and the clipping settings to the host's clipping node; a setter does nothing
 * when nativeAs finds no such node.
 */
#include "engine/ClippingNode.h"

#include "host/Clipping.h"

namespace cm {

Ref<ClippingNode> ClippingNode::create(const Ref<Node>& stencil) {
    return createAs<ClippingNode>(stencil);
}

host::Handle ClippingNode::createNode(const Ref<Node>& stencil) {
    // A null stencil reaches the host as a null pointer instead of being dereferenced.
    return makeHost<host::ClippingNode>(stencil ? stencil->native() : nullptr);
}

void ClippingNode::setInverted(bool inverted) {
    if (auto* n = nativeAs<host::ClippingNode>()) {
        n->setInverted(inverted);
    }
}

void ClippingNode::setAlphaThreshold(double threshold) {
    if (auto* n = nativeAs<host::ClippingNode>()) {
        n->setAlphaThreshold(static_cast<float>(threshold));
    }
}

}  // namespace cm

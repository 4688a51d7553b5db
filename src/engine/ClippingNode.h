#pragma once
// Shows its children only where the stencil node covers, or only outside it
// when inverted; with an alpha threshold only the stencil's pixels whose alpha
// is above it count (the tutorial's picture stencils use 0.5).

#include "engine/Node.h"

namespace cm {

class ClippingNode : public Node {
public:
    static constexpr std::string_view kModuleName = "ClippingNode";

    // The stencil is drawn in the clipping node's space and is not one of its children.
    static Ref<ClippingNode> create(const Ref<Node>& stencil);
    static host::Handle createNode(const Ref<Node>& stencil);
    void init(const Ref<Node>& stencil) { m_stencil = stencil; }

    void setInverted(bool inverted);
    void setAlphaThreshold(double threshold);

    Ref<Node> m_stencil;
};

}  // namespace cm

#pragma once
// A node whose children show only where its stencil node covers (only outside
// it when inverted). The stencil is drawn in the clipping node's space but is
// not one of its children; with an alpha threshold below 1 only the stencil's
// pixels whose alpha is above it count. Without a stencil nothing covers:
// the children are hidden, or all shown when inverted.

#include "host/Node.h"

namespace cm::host {

class ClippingNode : public Node {
public:
    static constexpr std::string_view kTypeName = "ClippingNode";
    // Holds a reference on the stencil while it is set.
    ClippingNode(SceneGraph& graph, Node* stencil);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* stencil() const;
    bool isInverted() const { return m_inverted; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    float alphaThreshold() const { return m_alphaThreshold; }
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }

    void beginContent(DrawList& out, const Affine& world, Color4B shown) override;
    void endContent(DrawList& out) override;

private:
    Handle m_stencil;
    bool m_inverted = false;
    float m_alphaThreshold = 1;
};

}  // namespace cm::host

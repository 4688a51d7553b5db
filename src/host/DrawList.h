#pragma once
// The frame's drawing as data: textured quads in drawing order, grouped into
// batches of one texture, blend function and program. Building it needs no GL,
// so the null backend and benchmarks build the same list the GL renderer draws.

#include <cstdint>
#include <vector>

#include "host/Affine.h"
#include "host/Geometry.h"

namespace cm::host {

class Node;
class Texture;

// Position in scene units, texture coordinates (v from the top of the image), premultiplied colour.
struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

// Texture coordinates of a quad's corners: lower-left, lower-right, upper-left, upper-right.
struct QuadUV {
    float u[4];
    float v[4];
};

// A batch draws quads; the stencil kinds carry no quads and mark a clipped part of the list: what comes
// between StencilBegin and StencilContent is the stencil (drawn only where its alpha is above the
// threshold), what comes between StencilContent and StencilEnd shows only inside it (outside it when
// inverted). Clipped parts nest.
enum class BatchKind : uint8_t { Quads, StencilBegin, StencilContent, StencilEnd };

struct DrawBatch {
    const Texture* texture = nullptr;
    BlendFunc blend;
    uint32_t program = 0;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
    BatchKind kind = BatchKind::Quads;
    float alphaThreshold = 1;  // StencilBegin: 1 or more counts every drawn pixel
    bool inverted = false;     // StencilBegin
};

class DrawList {
public:
    // Visits the visible tree under `root` (nothing when null) and batches its quads.
    void build(const Node* root);
    void clear();

    // Four corners in the order lower-left, lower-right, upper-left, upper-right.
    void addQuad(const Texture* texture, BlendFunc blend, uint32_t program, const Vertex (&corners)[4]);
    // A rectangle of content space (a negative width mirrors it), mapped by `world`.
    void addQuad(const Texture* texture, BlendFunc blend, uint32_t program, const Affine& world, Rect2 area,
                 const QuadUV& uv, Color4B shown);

    // A list built from several trees (a render pass): each tree is drawn with its own transform in the
    // list's space, as if its parent were the list's origin.
    void beginList() { clear(); }
    void addTree(const Node& node) { visit(node, Affine{}, Color4B{}, false, false); }
    void endList() { finish(); }
    // Visits a tree under a given parent transform and shown colour (a clipping node's stencil).
    void visitTree(const Node& node, const Affine& parentWorld, Color4B parentShown) {
        visit(node, parentWorld, parentShown, false, false);
    }
    void addStencilBegin(float alphaThreshold, bool inverted);
    void addStencilContent() { addMarker(BatchKind::StencilContent, 1, false); }
    void addStencilEnd() { addMarker(BatchKind::StencilEnd, 1, false); }

    const std::vector<Vertex>& vertices() const { return m_vertices; }
    const std::vector<DrawBatch>& batches() const { return m_batches; }
    size_t quadCount() const { return m_vertices.size() / 4; }

private:
    struct Command {
        DrawBatch batch;
        float globalZ;
    };
    void visit(const Node& node, const Affine& parentWorld, Color4B parentShown, bool cascadeOpacity,
               bool cascadeColor);
    void finish();
    void addMarker(BatchKind kind, float alphaThreshold, bool inverted);

    std::vector<Vertex> m_vertices;
    std::vector<DrawBatch> m_batches;
    std::vector<Command> m_commands;
    std::vector<Vertex> m_sorted;
    float m_globalZ = 0;
    bool m_anyGlobalZ = false;
};

// The vertex colour of a shown colour and opacity.
inline Vertex makeVertex(Vec2 p, float u, float v, Color4B shown) {
    const unsigned a = shown.a;
    return {p.x,
            p.y,
            u,
            v,
            static_cast<uint8_t>(shown.r * a / 255),
            static_cast<uint8_t>(shown.g * a / 255),
            static_cast<uint8_t>(shown.b * a / 255),
            static_cast<uint8_t>(a)};
}

}  // namespace cm::host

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

struct DrawBatch {
    const Texture* texture = nullptr;
    BlendFunc blend;
    uint32_t program = 0;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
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

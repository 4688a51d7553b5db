/*
 * Passes shape calls on to the host's draw node, turning the engine's points and colours into the
 * host's types. createNode makes the host object; each drawing call then fetches it through
 * nativeAs and does nothing when that gives null.
 */
#include "engine/DrawNode.h"

#include "host/DrawShapes.h"

namespace cm {

namespace {

host::Color4B toHost(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

host::Handle DrawNode::createNode() {
    return makeHost<host::DrawNode>();
}

void DrawNode::drawSolidRect(const std::optional<Rect>& rect, const Color& color) {
    auto* n = nativeAs<host::DrawNode>();
    if (!n || !rect) {
        return;
    }
    // The host takes two opposite corners, not a size: a rectangle at (10, 20), 30 wide and 40
    // high, goes out as (10, 20) and (40, 60).
    n->drawSolidRect({rect->x, rect->y}, {rect->x + rect->width, rect->y + rect->height}, toHost(color));
}

void DrawNode::drawPoint(double x, double y, double size, const Color& color) {
    if (auto* n = nativeAs<host::DrawNode>()) {
        n->drawPoint({static_cast<float>(x), static_cast<float>(y)}, static_cast<float>(size), toHost(color));
    }
}

void DrawNode::drawSolidPoly(const std::vector<std::array<double, 2>>& points, const Color& color) {
    auto* n = nativeAs<host::DrawNode>();
    if (!n) {
        return;
    }
    std::vector<host::Vec2> pts;
    pts.reserve(points.size());
    for (const auto& p : points) {
        pts.push_back({static_cast<float>(p[0]), static_cast<float>(p[1])});
    }
    n->drawSolidPoly(pts, toHost(color));
}

void DrawNode::clear() {
    if (auto* n = nativeAs<host::DrawNode>()) {
        n->clear();
    }
}

}  // namespace cm

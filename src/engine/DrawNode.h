#pragma once
// Filled rectangles, points and polygons (the tutorial's and the portal's
// stencils).

#include <array>
#include <optional>
#include <vector>

#include "engine/Node.h"

namespace cm {

class DrawNode : public Node {
public:
    static constexpr std::string_view kModuleName = "DrawNode";

    static Ref<DrawNode> create() { return createAs<DrawNode>(); }
    static host::Handle createNode();

    // Colours default to opaque white. No rectangle draws nothing.
    void drawSolidRect(const std::optional<Rect>& rect, const Color& color = Color(255, 255, 255, 255));
    void drawPoint(double x, double y, double size = 5, const Color& color = Color(255, 255, 255, 255));
    // The points (x, y) as they stand; a convex polygon fills exactly.
    void drawSolidPoly(const std::vector<std::array<double, 2>>& points,
                       const Color& color = Color(255, 255, 255, 255));
    void clear();
};

}  // namespace cm

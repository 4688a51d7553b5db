#pragma once
// A rectangle of the visible area's size shading from a start colour to an end
// colour along a direction.

#include <optional>

#include "engine/Node.h"

namespace cm {

class LayerGradient : public Node {
public:
    static constexpr std::string_view kModuleName = "LayerGradient";

    // Both colours default to opaque black, the vector to (0, -1).
    static Ref<LayerGradient> create(std::optional<Color> startColor = std::nullopt,
                                     std::optional<Color> endColor = std::nullopt,
                                     std::optional<Vec> vector = std::nullopt);
    static host::Handle createNode(const std::optional<Color>& startColor,
                                   const std::optional<Color>& endColor, const std::optional<Vec>& vector);
    void init(const std::optional<Color>&, const std::optional<Color>&, const std::optional<Vec>&) {}

    // With a, the opacity too.
    void setStartColor(int r, int g, int b, std::optional<int> a = std::nullopt);
    void setEndColor(int r, int g, int b, std::optional<int> a = std::nullopt);
    // Alpha 255.
    Color getStartColor() const;
    Color getEndColor() const;
    void setStartOpacity(int opacity);
    int getStartOpacity() const;
    void setEndOpacity(int opacity);
    int getEndOpacity() const;
    void setVector(double x, double y);
    Vec getVector() const;
};

}  // namespace cm

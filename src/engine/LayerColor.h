#pragma once
// A rectangle of one colour (dark masks of dialogs, the tutorial and the scene
// switch). Entered by class id, so colour layers of layout files are wrapped
// as LayerColor.

#include <optional>

#include "engine/Node.h"

namespace cm {

class LayerColor : public Node {
public:
    static constexpr std::string_view kModuleName = "LayerColor";

    // Colour default opaque black; a missing width or height is the visible area's.
    static Ref<LayerColor> create(std::optional<Color> color = std::nullopt,
                                  std::optional<double> width = std::nullopt,
                                  std::optional<double> height = std::nullopt);
    static host::Handle createNode(const std::optional<Color>& color, std::optional<double> width,
                                   std::optional<double> height);
    void init(const std::optional<Color>&, std::optional<double>, std::optional<double>) {}
};

void loadLayerColorModule();

}  // namespace cm

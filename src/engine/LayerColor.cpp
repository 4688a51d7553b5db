/*
 * Makes a host colour layer from optional arguments, filling in the missing ones before the host
 * node is built. Layers from layout files take a separate builder that starts with empty values.
 */
#include "engine/LayerColor.h"

#include "engine/LayoutLoader.h"
#include "engine/Visible.h"
#include "host/DrawShapes.h"

namespace cm {

Ref<LayerColor> LayerColor::create(std::optional<Color> color, std::optional<double> width,
                                   std::optional<double> height) {
    return createAs<LayerColor>(color, width, height);
}

host::Handle LayerColor::createNode(const std::optional<Color>& color, std::optional<double> width,
                                    std::optional<double> height) {
    const Color c = color.value_or(Color(0, 0, 0, 255));
    // Only an absent side falls back to the visible area; an explicit 0 stays 0. The area is read
    // at creation, so a later change of it does not resize the layer.
    const host::Size2 size{static_cast<float>(width.value_or(visible().width)),
                           static_cast<float>(height.value_or(visible().height))};
    return makeHost<host::LayerColor>(host::Color4B{c.r, c.g, c.b, c.a}, size);
}

void loadLayerColorModule() {
    addCppNodeClass(classOf<LayerColor>());
    // A layout's colour layer: its size, colour and opacity are the file's common fields.
    addLayoutKind("LayerColor", [](host::SceneGraph& graph, const LayoutNodeData&) -> host::Node& {
        return graph.create<host::LayerColor>(host::Color4B{}, host::Size2{});
    });
}

}  // namespace cm

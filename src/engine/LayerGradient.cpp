/*
 * Makes a two-colour gradient layer the size of the visible area and forwards its properties to
 * the host node. The host keeps colour and opacity apart, so setters write them separately and the
 * colour getters report no opacity. With no host node, setters do nothing and getters return
 * fallback values.
 */
#include "engine/LayerGradient.h"

#include <algorithm>

#include "engine/Visible.h"
#include "host/DrawShapes.h"

namespace cm {

namespace {

// Limits a value to 0 to 255 before narrowing, so -5 becomes 0 and not 251.
uint8_t channel(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

host::Color4B toHost(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

Ref<LayerGradient> LayerGradient::create(std::optional<Color> startColor, std::optional<Color> endColor,
                                         std::optional<Vec> vector) {
    return createAs<LayerGradient>(startColor, endColor, vector);
}

host::Handle LayerGradient::createNode(const std::optional<Color>& startColor,
                                       const std::optional<Color>& endColor,
                                       const std::optional<Vec>& vector) {
    // Stands in for either colour on its own: giving just a start colour makes a gradient from it
    // to opaque black.
    const Color black(0, 0, 0, 255);
    const Vec v = vector.value_or(Vec(0, -1));
    return makeHost<host::LayerGradient>(
        toHost(startColor.value_or(black)), toHost(endColor.value_or(black)), host::Vec2{v.x, v.y},
        host::Size2{static_cast<float>(visible().width), static_cast<float>(visible().height)});
}

void LayerGradient::setStartColor(int r, int g, int b, std::optional<int> a) {
    if (auto* n = nativeAs<host::LayerGradient>()) {
        n->setStartColor({channel(r), channel(g), channel(b)});
        // Without an alpha the opacity set earlier stays, so a recolour does not undo a fade.
        if (a) {
            n->setStartOpacity(channel(*a));
        }
    }
}

void LayerGradient::setEndColor(int r, int g, int b, std::optional<int> a) {
    if (auto* n = nativeAs<host::LayerGradient>()) {
        n->setEndColor({channel(r), channel(g), channel(b)});
        if (a) {
            n->setEndOpacity(channel(*a));
        }
    }
}

Color LayerGradient::getStartColor() const {
    const auto* n = nativeAs<host::LayerGradient>();
    const host::Color3B c = n ? n->startColor() : host::Color3B{};
    // The alpha is a fixed 255, not the layer's opacity; that comes from getStartOpacity. Feeding
    // this colour's alpha back into setStartColor would make the start opaque.
    return Color(c.r, c.g, c.b, 255);
}

Color LayerGradient::getEndColor() const {
    const auto* n = nativeAs<host::LayerGradient>();
    const host::Color3B c = n ? n->endColor() : host::Color3B{};
    return Color(c.r, c.g, c.b, 255);
}

void LayerGradient::setStartOpacity(int opacity) {
    if (auto* n = nativeAs<host::LayerGradient>()) {
        n->setStartOpacity(channel(opacity));
    }
}

int LayerGradient::getStartOpacity() const {
    const auto* n = nativeAs<host::LayerGradient>();
    // A result of 0 can mean a fully transparent start or a missing host node.
    return n ? n->startOpacity() : 0;
}

void LayerGradient::setEndOpacity(int opacity) {
    if (auto* n = nativeAs<host::LayerGradient>()) {
        n->setEndOpacity(channel(opacity));
    }
}

int LayerGradient::getEndOpacity() const {
    const auto* n = nativeAs<host::LayerGradient>();
    return n ? n->endOpacity() : 0;
}

void LayerGradient::setVector(double x, double y) {
    if (auto* n = nativeAs<host::LayerGradient>()) {
        // The host stores floats, so a value such as 0.1 comes back from getVector with float
        // precision only.
        n->setVector({static_cast<float>(x), static_cast<float>(y)});
    }
}

Vec LayerGradient::getVector() const {
    const auto* n = nativeAs<host::LayerGradient>();
    const host::Vec2 v = n ? n->vector() : host::Vec2{};
    return Vec(v.x, v.y);
}

}  // namespace cm

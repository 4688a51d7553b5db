/*
 * Wraps the host's streak node: create builds it through createNode, and update moves it on by
 * hand while counting down the optional lifetime. The other methods pass their values to the host
 * node and do nothing once the wrapper is dead.
 */
#include "engine/MotionStreak.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/Log.h"
#include "host/MotionStreak.h"

namespace cm {

Ref<MotionStreak> MotionStreak::create(const StreakDescription& info, double scale) {
    return createAs<MotionStreak>(info, scale);
}

host::Handle MotionStreak::createNode(const StreakDescription& info, double scale) {
    std::optional<Color> color = Color::byName(info.colorName);
    if (!color) {
        logError(fmt::format("MotionStreak: no colour named \"{}\"", info.colorName));
        color = Color::WHITE;
    }
    return makeHost<host::MotionStreak>(
        static_cast<float>(info.fadeTime), static_cast<float>(info.minSegment),
        static_cast<float>(info.stroke * scale), host::Color3B{color->r, color->g, color->b},
        hostGraph().textures().addImage(info.texture));
}

void MotionStreak::update(float deltaTime) {
    // The raised step is also what the lifetime loses: with frames of 0.004 s, a lifetime of 0.02
    // goes to 0.012, then 0.004, and the third call removes the node.
    const double delta = std::max(static_cast<double>(deltaTime), 0.008);
    if (m_lifeTime) {
        const double left = *m_lifeTime - delta;
        // A lifetime that lands on exactly 0 still gets one more step.
        if (left < 0) {
            removeFromParent();
            return;
        }
        m_lifeTime = left;
    }
    if (auto* n = nativeAs<host::MotionStreak>()) {
        n->advance(static_cast<float>(delta));
    }
}

void MotionStreak::reset() {
    if (auto* n = nativeAs<host::MotionStreak>()) {
        n->reset();
    }
}

void MotionStreak::tintWithColor(const Color& color) {
    if (auto* n = nativeAs<host::MotionStreak>()) {
        n->tintWithColor({color.r, color.g, color.b});
    }
}

void MotionStreak::setBlendFunc(int src, int dst) {
    if (auto* n = nativeAs<host::MotionStreak>()) {
        n->setBlendFunc({static_cast<uint32_t>(src), static_cast<uint32_t>(dst)});
    }
}

}  // namespace cm

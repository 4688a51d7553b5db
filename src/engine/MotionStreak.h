#pragma once
// A fading trail behind a moving point (cars on the track, flying gold). The
// trail moves only when its owner calls update, directly or from an update
// list; with m_lifeTime set it removes itself when that runs out.

#include <optional>
#include <string>

#include "engine/Node.h"

namespace cm {

// The first five values of a streak-table row.
struct StreakDescription {
    double fadeTime = 0;    // seconds
    double minSegment = 0;  // points
    double stroke = 0;      // points, times the scale given to create
    std::string colorName;  // a named colour of Color ("RED")
    std::string texture;    // from the texture cache
};

class MotionStreak : public Node {
public:
    static constexpr std::string_view kModuleName = "MotionStreak";

    // A colour name that Color lacks is logged and the trail is white.
    static Ref<MotionStreak> create(const StreakDescription& info, double scale = 1);
    static host::Handle createNode(const StreakDescription& info, double scale);
    void init(const StreakDescription&, double) {}

    // A step below 0.008 s counts as 0.008 s.
    void update(float deltaTime) override;
    void reset();
    void tintWithColor(const Color& color);
    void setBlendFunc(int src, int dst);

    std::optional<double> m_lifeTime;
};

}  // namespace cm

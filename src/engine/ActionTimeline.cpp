/*
 * Turns one current frame number into property values on host nodes. The constructor resolves the
 * ease names to ids once; playing sets a frame range, and step moves the frame through it by
 * elapsed time. Starting, pausing and stepping all go through apply, which finds the keyframes
 * around the frame and writes the value between them. Nothing moves unless the owner keeps calling
 * step.
 */
#include "engine/ActionTimeline.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/Log.h"
#include "host/Ease.h"
#include "host/Node.h"
#include "host/ObjectTable.h"

namespace cm {

namespace {

// Rounds before clamping, so 254.6 gives 255 and an overshooting ease cannot wrap the byte.
uint8_t channel(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// v must hold as many values as the property reads: two for position and scale, three for color,
// one for the others. An unknown property is ignored.
void setProperty(host::Node& node, std::string_view property, const std::vector<double>& v) {
    if (property == "position") {
        node.setPosition({static_cast<float>(v[0]), static_cast<float>(v[1])});
    } else if (property == "scale") {
        node.setScale(static_cast<float>(v[0]), static_cast<float>(v[1]));
    } else if (property == "rotation") {
        node.setRotation(static_cast<float>(v[0]));
    } else if (property == "opacity") {
        node.setOpacity(channel(v[0]));
    } else if (property == "color") {
        node.setColor({channel(v[0]), channel(v[1]), channel(v[2])});
    } else if (property == "visible") {
        node.setVisible(v[0] != 0);
    }
}

}  // namespace

ActionTimeline::ActionTimeline(host::Handle root, double fps, std::vector<LayoutAnimation> animations,
                               int lastFrame, std::vector<Track> tracks)
    : m_root(root),
      m_fps(fps),
      m_animations(std::move(animations)),
      m_lastFrame(lastFrame),
      m_tracks(std::move(tracks)) {
    for (const Track& track : m_tracks) {
        // m_easeIds runs parallel to m_tracks and their keys, and apply indexes both alike, so
        // even an unknown ease must push an id.
        std::vector<int> ids;
        for (const LayoutKeyframe& key : track.keys) {
            const auto id =
                key.ease.empty() ? std::optional<int>(host::ease::kDefaultId) : host::ease::idOf(key.ease);
            if (!id) {
                logError(fmt::format("timeline: unknown ease \"{}\" at frame {} counts as linear", key.ease,
                                     key.frame));
            }
            ids.push_back(id.value_or(host::ease::kDefaultId));
        }
        m_easeIds.push_back(std::move(ids));
    }
}

bool ActionTimeline::hasAnimation(std::string_view name) const {
    return std::any_of(m_animations.begin(), m_animations.end(),
                       [&](const auto& a) { return a.name == name; });
}

// The first animation of that name wins. An unknown name leaves the current play untouched.
bool ActionTimeline::play(std::string_view name, bool loop) {
    for (const LayoutAnimation& a : m_animations) {
        if (a.name == name) {
            start(a.start, a.end, loop);
            return true;
        }
    }
    logError(fmt::format("playCSAnimation: the layout has no animation named \"{}\"", name));
    return false;
}

void ActionTimeline::gotoFrameAndPlay(int frame, bool loop) {
    start(std::clamp(frame, 0, m_lastFrame), m_lastFrame, loop);
}

void ActionTimeline::gotoFrameAndPause(int frame) {
    m_frame = std::clamp(frame, 0, m_lastFrame);
    m_playing = false;
    apply();
}

// Applies at once, so the nodes show the first frame without waiting for a step.
void ActionTimeline::start(double from, double to, bool loop) {
    m_start = from;
    m_end = to;
    m_frame = from;
    m_loop = loop;
    m_playing = true;
    apply();
}

void ActionTimeline::step(float delta) {
    if (!m_playing) {
        return;
    }
    // Seconds to frames: 0.5 s at 60 frames per second and speed 2 advances 60 frames.
    m_frame += static_cast<double>(delta) * m_fps * m_speed;
    bool ended = false;
    if (m_frame >= m_end) {
        const double length = m_end - m_start;
        if (m_loop) {
            // Keeps the overshoot so loops stay in time: in the range 10 to 30, frame 35 becomes
            // 15. An empty range stays at its start, as fmod by zero gives NaN.
            m_frame = length > 0 ? m_start + std::fmod(m_frame - m_start, length) : m_start;
        } else {
            m_frame = m_end;
            m_playing = false;
            ended = true;
        }
    }
    // The end pose is applied and m_playing cleared before the listener runs, so a play it starts
    // is not overwritten.
    apply();
    if (ended && m_onEnd) {
        // Held: the listener may clear or replace itself.
        const std::function<void()> listener = m_onEnd;
        listener();
    }
}

void ActionTimeline::apply() const {
    const host::ObjectTable& table = host::ObjectTable::shared();
    for (size_t t = 0; t < m_tracks.size(); ++t) {
        const Track& track = m_tracks[t];
        auto* node = table.get<host::Node>(track.node);
        if (!node || track.keys.empty()) {
            continue;
        }
        const auto& keys = track.keys;
        // Finds the first key strictly after the frame, so keys must be sorted by frame. With keys
        // at 0, 10 and 20, frame 10 gives the key at 20 as next and the one at 10 as current.
        auto next = std::upper_bound(keys.begin(), keys.end(), m_frame,
                                     [](double f, const LayoutKeyframe& k) { return f < k.frame; });
        if (next == keys.begin()) {
            setProperty(*node, track.property, keys.front().value);
            continue;
        }
        const auto at = static_cast<size_t>(next - keys.begin()) - 1;
        // Past the last key its value holds. Visibility has no in-between, so it keeps the earlier
        // key's value until the next key is reached.
        if (next == keys.end() || track.property == "visible") {
            setProperty(*node, track.property, keys[at].value);
            continue;
        }
        const LayoutKeyframe& a = keys[at];
        const LayoutKeyframe& b = *next;
        // The search guarantees a.frame <= m_frame < b.frame, so the divisor is above zero. Frame
        // 12 between 10 and 20 gives 0.2.
        const double x = (m_frame - a.frame) / (b.frame - a.frame);
        // The earlier key's ease shapes the stretch up to the next key.
        const double p = host::ease::progress(m_easeIds[t][at], x);
        std::vector<double> value(a.value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            value[i] = a.value[i] + (b.value[i] - a.value[i]) * p;
        }
        setProperty(*node, track.property, value);
    }
}

}  // namespace cm

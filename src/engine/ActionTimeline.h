#pragma once
// The timeline of a layout file's root: keyframes of the file's nodes on one
// frame axis (the file's frames per second), named animations as frame ranges,
// a time speed and an end listener. Playing advances the frame with the frame
// delta; every step sets each track's node to its value at the current frame,
// eased between keyframes. The layout loader steps every timeline whose root
// runs and is not paused.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LayoutFile.h"
#include "host/Handle.h"

namespace cm {

class ActionTimeline {
public:
    struct Track {
        host::Handle node;
        std::string property;
        std::vector<LayoutKeyframe> keys;
    };

    // An unknown ease name is logged and counts as linear.
    ActionTimeline(host::Handle root, double fps, std::vector<LayoutAnimation> animations, int lastFrame,
                   std::vector<Track> tracks);

    host::Handle root() const { return m_root; }
    // Plays the named animation from its first frame; false (logged) for a name the file lacks.
    bool play(std::string_view name, bool loop);
    // Plays from the frame to the timeline's last frame.
    void gotoFrameAndPlay(int frame, bool loop);
    // Shows the frame and stops there.
    void gotoFrameAndPause(int frame);
    void setTimeSpeed(double speed) { m_speed = speed; }
    double timeSpeed() const { return m_speed; }
    // Called when a non-looping play reaches its end; empty clears it.
    void setLastFrameCallFunc(std::function<void()> listener) { m_onEnd = std::move(listener); }

    // Advances a playing timeline by `delta` seconds.
    void step(float delta);
    double currentFrame() const { return m_frame; }
    bool isPlaying() const { return m_playing; }
    bool hasAnimation(std::string_view name) const;

private:
    void start(double from, double to, bool loop);
    void apply() const;

    host::Handle m_root;
    double m_fps;
    std::vector<LayoutAnimation> m_animations;
    int m_lastFrame;
    std::vector<Track> m_tracks;
    std::vector<std::vector<int>> m_easeIds;  // per track, per keyframe
    double m_frame = 0;
    double m_start = 0;
    double m_end = 0;
    bool m_loop = false;
    bool m_playing = false;
    double m_speed = 1;
    std::function<void()> m_onEnd;
};

}  // namespace cm

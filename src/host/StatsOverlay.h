#pragma once
// The frame statistics the host shows in a corner when they are switched on:
// frames per second, milliseconds of work per frame and the draw calls of the
// last frame. The figures are averaged over half a second and the text changes
// only then. The overlay is the host's own drawing in frame pixels, outside
// the scene, so screenshots never show it.

#include <memory>
#include <string>

#include "host/DrawList.h"

namespace cm::host {

class Label;
class SceneGraph;

class StatsOverlay {
public:
    explicit StatsOverlay(SceneGraph& graph);
    ~StatsOverlay();
    StatsOverlay(const StatsOverlay&) = delete;
    StatsOverlay& operator=(const StatsOverlay&) = delete;

    // One frame: the time since the previous one, the time spent making it and its draw calls.
    void record(double frameSeconds, double workSeconds, int drawCalls);
    // "" until the first half second has passed.
    const std::string& text() const { return m_text; }
    // The text's quads in frame pixels (y up), its lower-left corner near the frame's.
    const DrawList& drawList();

private:
    std::unique_ptr<Label> m_label;
    DrawList m_list;
    std::string m_text;
    double m_elapsed = 0;
    double m_work = 0;
    int m_frames = 0;
};

}  // namespace cm::host

#pragma once
// How the design area maps onto the window's drawable pixels under a
// resolution policy, and back for touches. Pure arithmetic: the `gl` backend
// keeps one, the engine layer builds its visible area from `visibleRect()`.

#include "host/Geometry.h"

namespace cm::host {

// Numbered as the engine layer names them.
enum class ResolutionPolicy { ExactFit = 0, NoBorder = 1, ShowAll = 2, FixedHeight = 3, FixedWidth = 4 };

class View {
public:
    void setFrameSize(float width, float height);
    Size2 frameSize() const { return m_frame; }
    void setDesignResolution(float width, float height, ResolutionPolicy policy);
    ResolutionPolicy policy() const { return m_policy; }
    // The design size as asked for, and as the policy made it (a fixed height widens or narrows it).
    Size2 requestedDesignSize() const { return m_requested; }
    Size2 designSize() const { return m_design; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    // Where the design area lies in the frame, in pixels from the lower-left corner; it may reach past
    // the frame's edges (NoBorder).
    Rect2 viewport() const;
    // The part of the design area that the frame shows, in design units.
    Rect2 visibleRect() const;
    // A frame pixel position (from the top-left corner, as windows give them) in design units, y up.
    Vec2 frameToDesign(Vec2 pixel) const;

private:
    void update();

    Size2 m_frame{540, 960};
    Size2 m_requested{540, 960};
    Size2 m_design{540, 960};
    ResolutionPolicy m_policy = ResolutionPolicy::ShowAll;
    float m_scaleX = 1;
    float m_scaleY = 1;
};

}  // namespace cm::host

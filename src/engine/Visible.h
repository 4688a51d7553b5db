#pragma once
// The visible screen area that layout code places nodes against: its nine
// anchors, size and origin, the view's frame size and scale factors, the design
// and window sizes, and the fit scales that size whole panels. Built once at
// start-up from the view's visible rectangle; it does not follow later window
// changes.

#include <optional>
#include <string_view>

#include "core/Rect.h"
#include "core/Size.h"
#include "core/Vec.h"

namespace cm {

struct Visible {
    Vec left, right, top, bottom, center;
    Vec leftTop, rightTop, leftBottom, rightBottom;
    double width = 0, height = 0;
    double x = 0, y = 0;
    double viewScale = 1;
    double frameWidth = 0, frameHeight = 0;
    double scaleX = 1, scaleY = 1;
    // Both start at (0, 0), not at the visible origin.
    Rect rect, worldRect;
    double designWith = 0, designHeight = 0;
    double winWidth = 0, winHeight = 0;
    double fitScaleX = 1, fitScaleY = 1;
    double fitMax = 1, fitMin = 1, fitMix = 1, fitMid = 1;

    Size getSize() const { return Size(width, height); }
    XY getCenterXY() const { return {center.x, center.y}; }
    // The fit scale of that field name ("fitMax", "fitMin", "fitMix", "fitMid", "fitScaleX",
    // "fitScaleY"); none for another name.
    std::optional<double> fitScale(std::string_view name) const;
};

// What the view and the director report, in design units unless said otherwise.
struct VisibleInputs {
    double x = 0, y = 0, w = 0, h = 0;       // the view's visible rectangle
    double frameWidth = 0, frameHeight = 0;  // screen pixels
    double scaleX = 1, scaleY = 1;
    double designWidth = 0, designHeight = 0;
    double winWidth = 0, winHeight = 0;
};

// The record for those inputs (no log line).
Visible computeVisible(const VisibleInputs& in);
// Makes the record the shared one and logs x, y, w, h and fitMix.
const Visible& initVisible(const VisibleInputs& in);
// The shared record; before initVisible, the record of a 540 x 960 screen.
const Visible& visible();

}  // namespace cm

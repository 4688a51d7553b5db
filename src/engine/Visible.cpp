/*
 * Derives the layout measures from one set of view inputs and keeps them in a single shared
 * record. initVisible overwrites that record in place, so references obtained earlier from
 * visible() show the new values. Code that reads it before initVisible gets the design-size
 * default.
 */
#include "engine/Visible.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/Log.h"
#include "core/Setting.h"

namespace cm {

namespace {

bool nearOne(double v) {
    return std::abs(v - 1) < 0.0001;
}

Visible& shared() {
    // Until start-up builds it: a screen of exactly the design size.
    static Visible record = [] {
        const double w = AppCofing.designSize.width, h = AppCofing.designSize.height;
        return computeVisible({0, 0, w, h, w, h, 1, 1, w, h, w, h});
    }();
    return record;
}

}  // namespace

std::optional<double> Visible::fitScale(std::string_view name) const {
    if (name == "fitMax")
        return fitMax;
    if (name == "fitMin")
        return fitMin;
    if (name == "fitMix")
        return fitMix;
    if (name == "fitMid")
        return fitMid;
    if (name == "fitScaleX")
        return fitScaleX;
    if (name == "fitScaleY")
        return fitScaleY;
    return std::nullopt;
}

Visible computeVisible(const VisibleInputs& in) {
    const double x = in.x, y = in.y, w = in.w, h = in.h;
    Visible v;
    v.left = Vec(x, y + h / 2);
    v.right = Vec(x + w, y + h / 2);
    v.top = Vec(x + w / 2, y + h);
    v.bottom = Vec(x + w / 2, y);
    v.center = Vec(x + w / 2, y + h / 2);
    v.leftTop = Vec(x, y + h);
    v.rightTop = Vec(x + w, y + h);
    v.leftBottom = Vec(x, y);
    v.rightBottom = Vec(x + w, y);
    v.width = w;
    v.height = h;
    v.x = x;
    v.y = y;
    v.viewScale = 1;
    v.frameWidth = in.frameWidth;
    v.frameHeight = in.frameHeight;
    v.scaleX = in.scaleX;
    v.scaleY = in.scaleY;
    v.rect = Rect(0, 0, w, h);
    v.worldRect = Rect(0, 0, w, h);
    v.designWith = in.designWidth;
    v.designHeight = in.designHeight;
    v.winWidth = in.winWidth;
    v.winHeight = in.winHeight;
    // The design width and height must not be zero, because both are divisors here.
    v.fitScaleX = w / v.designWith;
    v.fitScaleY = h / v.designHeight;
    v.fitMax = std::max(v.fitScaleX, v.fitScaleY);
    v.fitMin = std::min(v.fitScaleX, v.fitScaleY);
    // Shapes more than 0.1 apart get a reduced scale. With a 540 x 960 design, a 540 x 800 area
    // has scales 1 and 0.8333, so fitMix is 0.75; 540 x 1170 gives 1, as only the height grew; 720
    // x 960 gives 0.9.
    if (v.fitMax - v.fitMin > 0.1) {
        if (nearOne(v.fitScaleX)) {
            v.fitMix = v.fitScaleY > 1 ? 1 : v.fitScaleY * 0.9;
        } else {
            v.fitMix = v.fitMin * 0.9;
        }
    } else {
        v.fitMix = 1;
    }
    // Just under the average of the two scales, unless both are about 1. For 720 x 960 on that
    // design it is (1.3333 + 1) * 0.49, about 1.143.
    v.fitMid = nearOne(v.fitMax) && nearOne(v.fitMin) ? 1 : (v.fitMax + v.fitMin) * 0.49;
    return v;
}

const Visible& initVisible(const VisibleInputs& in) {
    Visible& v = shared();
    v = computeVisible(in);
    print(fmt::format("visible x:{} y:{} w:{} h:{} fitMix:{}", in.x, in.y, in.w, in.h, v.fitMix));
    return v;
}

const Visible& visible() {
    return shared();
}

}  // namespace cm

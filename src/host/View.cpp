/*
 * Turns a frame size and a requested design size into scales and an effective design size. Both
 * setters end in update, which starts from the request and not from an earlier result, so they may
 * be called in either order. The other methods derive their answers from that state. Sides are
 * held at 1 or more, so the divisions never meet zero.
 */
#include "host/View.h"

#include <algorithm>

namespace cm::host {

void View::setFrameSize(float width, float height) {
    m_frame = {std::max(1.0f, width), std::max(1.0f, height)};
    update();
}

void View::setDesignResolution(float width, float height, ResolutionPolicy policy) {
    m_requested = {std::max(1.0f, width), std::max(1.0f, height)};
    m_policy = policy;
    update();
}

void View::update() {
    m_design = m_requested;
    const float sx = m_frame.width / m_requested.width;
    const float sy = m_frame.height / m_requested.height;
    switch (m_policy) {
        case ResolutionPolicy::ExactFit:
            m_scaleX = sx;
            m_scaleY = sy;
            break;
        case ResolutionPolicy::NoBorder:
            m_scaleX = m_scaleY = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            m_scaleX = m_scaleY = std::min(sx, sy);
            break;
        case ResolutionPolicy::FixedHeight:
            m_scaleX = m_scaleY = sy;
            // A 1000x500 frame with a 400x250 request gives sy 2 and a design width of 500.
            m_design.width = m_frame.width / sy;
            break;
        case ResolutionPolicy::FixedWidth:
            m_scaleX = m_scaleY = sx;
            m_design.height = m_frame.height / sx;
            break;
    }
}

Rect2 View::viewport() const {
    const float w = m_design.width * m_scaleX;
    const float h = m_design.height * m_scaleY;
    return {(m_frame.width - w) / 2, (m_frame.height - h) / 2, w, h};
}

Rect2 View::visibleRect() const {
    if (m_policy != ResolutionPolicy::NoBorder) {
        return {0, 0, m_design.width, m_design.height};
    }
    // A 400x400 design in a 1000x500 frame scales by 2.5: 400x200 units are seen, starting at y
    // 100.
    const Size2 seen{m_frame.width / m_scaleX, m_frame.height / m_scaleY};
    return {(m_design.width - seen.width) / 2, (m_design.height - seen.height) / 2, seen.width, seen.height};
}

Vec2 View::frameToDesign(Vec2 pixel) const {
    const Rect2 vp = viewport();
    return {(pixel.x - vp.x) / m_scaleX, (m_frame.height - pixel.y - vp.y) / m_scaleY};
}

}  // namespace cm::host

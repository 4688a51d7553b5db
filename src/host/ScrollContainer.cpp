/*
 * Moves an inner container under a clipping view by drag, glide, timed scroll or spring, and
 * stacks list items inside it. The inner position runs from view size minus inner size, where the
 * top or right end shows, up to 0, where the bottom or left end shows. Touches set a velocity and
 * timed scrolls fill m_auto; tick() then turns either into steps through moveTo(), which reports
 * the movement and any end reached. Lists add a layout pass that sizes the inner container from
 * their items.
 */
#include "host/ScrollContainer.h"

#include <algorithm>
#include <cmath>

#include "host/DrawList.h"
#include "host/SceneGraph.h"

namespace cm::host {

namespace {

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Slows towards zero without passing it.
float decelerate(float v, float amount) {
    // A speed of 20 with an amount of 33 gives exactly 0, which isGliding() needs to see before a
    // glide counts as over.
    if (v > 0) {
        return std::max(0.0f, v - amount);
    }
    return std::min(0.0f, v + amount);
}

}  // namespace

// m_inner is a plain pointer that holds no reference; the container lives on as this view's child.
ScrollContainer::ScrollContainer(SceneGraph& graph) : Widget(graph), m_inner(&graph.create<LayoutWidget>()) {
    addChild(*m_inner);
    setTouchEnabled(true);
}

void ScrollContainer::setInnerContainerSize(Size2 size) {
    const Size2 view = contentSize();
    const Size2 old = m_inner->contentSize();
    // Raising the size to the view's keeps minPosition() at or below 0 with the content covering
    // the view.
    size.width = std::max(size.width, view.width);
    size.height = std::max(size.height, view.height);
    m_inner->setContentSize(size);
    // Keep the top edge in place, as a list grows downwards; a container that was lower than the view
    // had its top at the view's top.
    const Vec2 p = m_inner->position();
    // Growing from 300 to 400 at y = -100 gives y = -200, and the top edge stays at 200.
    const float y = old.height < view.height ? view.height - size.height : p.y - (size.height - old.height);
    setInnerContainerPosition({p.x, y});
}

void ScrollContainer::setInnerContainerPosition(Vec2 position) {
    const Vec2 before = m_inner->position();
    // An unchanged position reports nothing, so repeated calls with the same place stay silent.
    if (before == position) {
        return;
    }
    m_inner->setPosition(position);
    report(eventKind(), widget_event::kScrolling);
}

void ScrollContainer::setViewSize(Size2 size) {
    setContentSize(size);
    // The view's size must be set first, because this call reads it to enlarge an inner container
    // that has become too small.
    setInnerContainerSize(m_inner->contentSize());
}

Vec2 ScrollContainer::minPosition() const {
    const Size2 view = contentSize();
    const Size2 inner = m_inner->contentSize();
    // A view 200 high over content 500 high gives -300. The limit of 0 also keeps the bounds in
    // the order std::clamp requires.
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollContainer::clamped(Vec2 p) const {
    const Vec2 lo = minPosition();
    return {std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)};
}

bool ScrollContainer::movesX() const {
    return m_direction == ScrollDirection::Horizontal || m_direction == ScrollDirection::Both;
}

bool ScrollContainer::movesY() const {
    return m_direction == ScrollDirection::Vertical || m_direction == ScrollDirection::Both;
}

// Drags, glides and timed scrolls come through here and can report an end; the jumps set the
// position directly and report only scrolling.
void ScrollContainer::moveTo(Vec2 p) {
    const Vec2 before = m_inner->position();
    setInnerContainerPosition(p);
    reportEnds(before, p);
}

void ScrollContainer::reportEnds(Vec2 before, Vec2 after) {
    const Vec2 lo = minPosition();
    if (movesY() && after.y != before.y) {
        // Only the step that arrives at an end reports it: with lo.y at -200, going from -150 to
        // -200 does, while going on to -210 does not.
        if (after.y <= lo.y && before.y > lo.y) {
            report(eventKind(), widget_event::kScrollToTop);
        } else if (after.y >= 0 && before.y < 0) {
            report(eventKind(), widget_event::kScrollToBottom);
        }
    }
    if (movesX() && after.x != before.x) {
        if (after.x >= 0 && before.x < 0) {
            report(eventKind(), widget_event::kScrollToLeft);
        } else if (after.x <= lo.x && before.x > lo.x) {
            report(eventKind(), widget_event::kScrollToRight);
        }
    }
}

void ScrollContainer::jumpToTop() {
    stopAutoScroll();
    // The top of the content shows at the lowest y, since the container has to hang down below the
    // view.
    setInnerContainerPosition({m_inner->position().x, minPosition().y});
}

void ScrollContainer::jumpToBottom() {
    stopAutoScroll();
    setInnerContainerPosition({m_inner->position().x, 0});
}

void ScrollContainer::jumpToLeft() {
    stopAutoScroll();
    setInnerContainerPosition({0, m_inner->position().y});
}

void ScrollContainer::jumpToRight() {
    stopAutoScroll();
    setInnerContainerPosition({minPosition().x, m_inner->position().y});
}

void ScrollContainer::scrollToTop(float seconds, bool attenuated) {
    startAuto({m_inner->position().x, minPosition().y}, seconds, attenuated);
}

void ScrollContainer::scrollToBottom(float seconds, bool attenuated) {
    startAuto({m_inner->position().x, 0}, seconds, attenuated);
}

void ScrollContainer::scrollToLeft(float seconds, bool attenuated) {
    startAuto({0, m_inner->position().y}, seconds, attenuated);
}

void ScrollContainer::scrollToRight(float seconds, bool attenuated) {
    startAuto({minPosition().x, m_inner->position().y}, seconds, attenuated);
}

void ScrollContainer::startAuto(Vec2 target, float seconds, bool attenuated) {
    // A leftover glide would otherwise take over again in tick() once the timed scroll ends.
    m_velocity = {};
    // Without a duration the move happens at once, which also avoids dividing by zero seconds in
    // tick().
    if (seconds <= 0) {
        m_auto.reset();
        moveTo(target);
        return;
    }
    m_auto = AutoScroll{m_inner->position(), target, seconds, 0, attenuated};
    startClock();
}

void ScrollContainer::stopAutoScroll() {
    m_auto.reset();
    m_velocity = {};
}

bool ScrollContainer::touchBegan(Vec2 world) {
    if (!touchStartsOn(world)) {
        return false;
    }
    // Touching the view catches moving content, and clearing the velocity means a tap without a
    // move throws nothing.
    stopAutoScroll();
    m_dragging = true;
    m_lastTouch = world;
    m_lastMoveDelta = {};
    m_lastMoveSeconds = m_clockSeconds;
    startClock();
    return true;
}

void ScrollContainer::touchMoved(Vec2 world) {
    if (!m_dragging) {
        return;
    }
    Vec2 delta = dragDelta(m_lastTouch, world);
    m_lastTouch = world;
    if (!movesX()) {
        delta.x = 0;
    }
    if (!movesY()) {
        delta.y = 0;
    }
    const Vec2 p = m_inner->position();
    Vec2 next{p.x + delta.x, p.y + delta.y};
    const Vec2 inside = clamped(next);
    if (m_bounce) {
        // Past an end the content follows at half the finger's distance.
        if (next.x != inside.x) {
            // The whole step is halved, including any part still inside: from -190 with a limit of
            // -200, a drag of -20 ends at -200.
            next.x = p.x + delta.x / 2;
        }
        if (next.y != inside.y) {
            next.y = p.y + delta.y / 2;
        }
    } else {
        next = inside;
    }
    // Measured after halving and clamping, so a drag held against an end without bouncing leaves
    // no speed for touchEnded().
    m_lastMoveDelta = {next.x - p.x, next.y - p.y};
    m_lastMoveSeconds = m_clockSeconds;
    moveTo(next);
}

void ScrollContainer::touchEnded() {
    if (!m_dragging) {
        return;
    }
    m_dragging = false;
    // A finger that rested before letting go throws nothing.
    if (m_clockSeconds - m_lastMoveSeconds <= 0.1f) {
        // The last step is taken as one frame's movement: 5 units become 300 per second, which
        // kDeceleration uses up in 0.15 seconds.
        constexpr float kFrame = 1.0f / 60;
        m_velocity = {m_lastMoveDelta.x / kFrame, m_lastMoveDelta.y / kFrame};
    }
    startClock();
}

void ScrollContainer::tick(float delta) {
    // The clock also runs during a drag, since touchEnded() uses it to tell how long the finger
    // rested.
    m_clockSeconds += delta;
    if (m_dragging) {
        return;
    }
    const Vec2 p = m_inner->position();
    if (m_auto) {
        m_auto->elapsed += delta;
        const float t = std::min(1.0f, m_auto->elapsed / m_auto->seconds);
        // Attenuated scrolls start fast and ease out: at half the time, 1 - 0.5 cubed puts the
        // content 87.5% of the way.
        const float f = m_auto->attenuated ? 1 - std::pow(1 - t, 3.0f) : t;
        // Copied out because m_auto may be reset below, and because the events sent by moveTo()
        // may start or stop a scroll.
        const Vec2 target = m_auto->to;
        const Vec2 from = m_auto->from;
        if (t >= 1) {
            m_auto.reset();
        }
        // The last step uses the target itself, so rounding can't leave the content just past an
        // end and set off another spring.
        moveTo(t >= 1 ? target : lerp(from, target, f));
        return;
    }
    if (isGliding()) {
        Vec2 next{p.x + m_velocity.x * delta, p.y + m_velocity.y * delta};
        m_velocity = {decelerate(m_velocity.x, kDeceleration * delta),
                      decelerate(m_velocity.y, kDeceleration * delta)};
        const Vec2 inside = clamped(next);
        // Crossing an end stops the glide. With bouncing on, the overshoot is kept and a later
        // tick springs it back.
        if (!(inside == next)) {
            m_velocity = {};
            if (!m_bounce) {
                next = inside;
            }
        }
        moveTo(next);
        return;
    }
    // Reached only when nothing else moves the content, so this also pulls back a position set
    // past the ends by hand.
    const Vec2 inside = clamped(p);
    if (!(inside == p)) {
        // A y below the range means the content was pulled past its top. When both axes are out,
        // only the vertical bounce is reported.
        if (inside.y > p.y) {
            report(eventKind(), widget_event::kBounceTop);
        } else if (inside.y < p.y) {
            report(eventKind(), widget_event::kBounceBottom);
        } else if (inside.x > p.x) {
            report(eventKind(), widget_event::kBounceRight);
        } else {
            report(eventKind(), widget_event::kBounceLeft);
        }
        m_auto = AutoScroll{p, inside, kBounceSeconds, 0, true};
    }
}

void ScrollContainer::beginContent(DrawList& out, const Affine& world, Color4B /*shown*/) {
    // The clip covers everything drawn until endContent() closes it, so the two must stay paired.
    beginClip(out, world);
}

void ScrollContainer::endContent(DrawList& out) {
    endClip(out);
}

// ---- List

void ListContainer::pushBackCustomItem(Node& item) {
    if (item.parent()) {
        item.removeFromParent(false);
    }
    innerContainer().addChild(item);
    m_items.push_back(item.handle());
    doLayout();
}

// Returns null for an index out of range and also for an entry whose node has been freed, so an
// index below itemCount() is no guarantee.
Node* ListContainer::item(int index) const {
    if (index < 0 || index >= itemCount()) {
        return nullptr;
    }
    return graph().node(m_items[static_cast<size_t>(index)]);
}

void ListContainer::removeItem(int index) {
    if (Node* n = item(index)) {
        n->removeFromParent();
    }
    // The entry goes even if its node was freed already, since item() then returned null but the
    // handle is still listed.
    if (index >= 0 && index < itemCount()) {
        m_items.erase(m_items.begin() + index);
        doLayout();
    }
}

void ListContainer::removeLastItem() {
    // On an empty list this passes -1, which removeItem() ignores.
    removeItem(itemCount() - 1);
}

void ListContainer::removeAllItems() {
    for (Handle h : m_items) {
        if (Node* n = graph().node(h)) {
            n->removeFromParent();
        }
    }
    m_items.clear();
    doLayout();
}

// Changing the gravity, margin or direction doesn't run this by itself; the caller has to lay the
// list out afterwards.
void ListContainer::doLayout() {
    // Freed items must go first, because the loops below dereference each lookup unchecked.
    std::erase_if(m_items, [&](Handle h) { return graph().node(h) == nullptr; });
    const Size2 view = contentSize();
    const bool horizontal = direction() == ScrollDirection::Horizontal;
    float total = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Size2 s = graph().node(m_items[i])->contentSize();
        // The margin counts only between items: two of 50 with a margin of 10 make 110.
        total += (horizontal ? s.width : s.height) + (i > 0 ? m_margin : 0);
    }
    setInnerContainerSize(horizontal ? Size2{total, view.height} : Size2{view.width, total});
    // Read back because the size may have been raised to the view's. With 110 of items in a view
    // of 300, the first item's bottom is at 250 and the second's at 190.
    const Size2 inner = innerContainerSize();
    float along = horizontal ? 0 : inner.height;
    for (Handle h : m_items) {
        Node& n = *graph().node(h);
        const Size2 s = n.contentSize();
        const Vec2 a = n.anchorPoint();
        const auto g = static_cast<ListGravity>(m_gravity);
        if (horizontal) {
            // Centring is the fallback, so a gravity meant for the other direction, such as Left
            // in a horizontal list, centres too.
            float y = (inner.height - s.height) / 2;
            if (g == ListGravity::Top) {
                y = inner.height - s.height;
            } else if (g == ListGravity::Bottom) {
                y = 0;
            }
            n.setPosition({along + s.width * a.x, y + s.height * a.y});
            along += s.width + m_margin;
        } else {
            float x = (inner.width - s.width) / 2;
            if (g == ListGravity::Left) {
                x = 0;
            } else if (g == ListGravity::Right) {
                x = inner.width - s.width;
            }
            along -= s.height;
            // x and along give the item's lower-left corner; adding the anchor's share of the size
            // puts that corner there whatever the anchor is.
            n.setPosition({x + s.width * a.x, along + s.height * a.y});
            along -= m_margin;
        }
    }
}

}  // namespace cm::host

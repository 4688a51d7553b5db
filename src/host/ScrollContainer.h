#pragma once
// The host's scroll view and list view: a view of fixed content size showing
// part of an inner container, which a drag moves along the view's direction.
// Released with speed, the content glides and slows down; pulled past an end
// with bouncing on, it follows the finger at half the distance and springs
// back when let go. Moves report "scrolling" while the content moves.
//
// The content shows only inside the view's rectangle (a stencil of that
// rectangle around the view's drawing).

#include <optional>
#include <vector>

#include "host/Widget.h"

namespace cm::host {

namespace widget_event {
inline constexpr int kScrollToTop = 0;
inline constexpr int kScrollToBottom = 1;
inline constexpr int kScrollToLeft = 2;
inline constexpr int kScrollToRight = 3;
inline constexpr int kScrolling = 4;
inline constexpr int kBounceTop = 5;
inline constexpr int kBounceBottom = 6;
inline constexpr int kBounceLeft = 7;
inline constexpr int kBounceRight = 8;
}  // namespace widget_event

enum class ScrollDirection { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };

class ScrollContainer : public Widget, public DragTarget {
public:
    static constexpr std::string_view kTypeName = "ScrollView";
    // Speed lost per second while gliding, in units per second.
    static constexpr float kDeceleration = 2000;
    // Seconds the content takes to spring back to an end.
    static constexpr float kBounceSeconds = 0.3f;

    explicit ScrollContainer(SceneGraph& graph);

    LayoutWidget& innerContainer() const { return *m_inner; }
    ScrollDirection direction() const { return m_direction; }
    void setDirection(ScrollDirection direction) { m_direction = direction; }
    // Never smaller than the view; the content keeps its top edge where it was.
    void setInnerContainerSize(Size2 size);
    Size2 innerContainerSize() const { return m_inner->contentSize(); }
    Vec2 innerContainerPosition() const { return m_inner->position(); }
    // Placed as given (also past the ends); reports scrolling when it moves.
    void setInnerContainerPosition(Vec2 position);
    void setBounceEnabled(bool enabled) { m_bounce = enabled; }
    bool isBounceEnabled() const { return m_bounce; }
    // The view keeps its content's place when it is resized.
    void setViewSize(Size2 size);

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void stopAutoScroll();
    bool isAutoScrolling() const { return m_auto.has_value(); }
    bool isGliding() const { return m_velocity.x != 0 || m_velocity.y != 0; }

    // The touch in scene coordinates: a start inside the view claims it (while touches are on).
    bool touchBegan(Vec2 world) override;
    void touchMoved(Vec2 world) override;
    void touchEnded() override;
    void touchCancelled() { touchEnded(); }
    bool isDragging() const { return m_dragging; }

    void tick(float delta) override;
    void beginContent(DrawList& out, const Affine& world, Color4B shown) override;
    void endContent(DrawList& out) override;

protected:
    // The kind whose router hears this view.
    virtual std::string_view eventKind() const { return "ScrollView"; }

private:
    struct AutoScroll {
        Vec2 from, to;
        float seconds = 0, elapsed = 0;
        bool attenuated = false;
    };
    // The lowest and highest positions that keep the view covered.
    Vec2 minPosition() const;
    Vec2 maxPosition() const { return {0, 0}; }
    Vec2 clamped(Vec2 p) const;
    bool movesX() const;
    bool movesY() const;
    void moveTo(Vec2 p);
    void startAuto(Vec2 target, float seconds, bool attenuated);
    void reportEnds(Vec2 before, Vec2 after);

    LayoutWidget* m_inner;
    ScrollDirection m_direction = ScrollDirection::Vertical;
    bool m_bounce = false;
    bool m_dragging = false;
    Vec2 m_lastTouch;
    Vec2 m_velocity;
    float m_lastMoveSeconds = 0;
    Vec2 m_lastMoveDelta;
    std::optional<AutoScroll> m_auto;
    float m_clockSeconds = 0;
};

// Gravity across the list's direction.
enum class ListGravity { Left = 0, Right = 1, CenterHorizontal = 2, Top = 3, Bottom = 4, CenterVertical = 5 };

class ListContainer : public ScrollContainer {
public:
    static constexpr std::string_view kTypeName = "ListView";
    explicit ListContainer(SceneGraph& graph) : ScrollContainer(graph) {}

    void setGravity(int gravity) { m_gravity = gravity; }
    int gravity() const { return m_gravity; }
    void setItemsMargin(float margin) { m_margin = margin; }
    float itemsMargin() const { return m_margin; }
    void pushBackCustomItem(Node& item);
    void removeItem(int index);
    void removeLastItem();
    void removeAllItems();
    Node* item(int index) const;
    int itemCount() const { return static_cast<int>(m_items.size()); }
    // Items one after another from the top (or the left), the inner container sized to hold them.
    void doLayout();

protected:
    std::string_view eventKind() const override { return "ListView"; }

private:
    std::vector<Handle> m_items;
    int m_gravity = static_cast<int>(ListGravity::CenterHorizontal);
    float m_margin = 0;
};

}  // namespace cm::host

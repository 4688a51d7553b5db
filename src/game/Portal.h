#pragma once
// The portal skill: when its draw succeeds it opens an entry at the lower end
// of the left straight and an exit further along the lap for a few seconds.
// Every car reaching the entry is put at the exit, and the stretch it skips is
// hidden: the cars hang under an inverted clipping layer whose stencil covers
// that stretch. The cars read the published rects through the scene's
// `m_portal` while it is open (RunCar's portal passage).
//
// Its life: closed (cool-down) -> drawing -> open (open time counting down)
// -> entry closing (no car enters; cars outside go back to the car layer)
// -> exit closing once no ordinary or prestige car is inside a passage
// -> closed, the cool-down restarted. The two 0.5 s removals run on the
// scene's timer set, which keeps running while the game is paused.

#include <array>
#include <map>
#include <string_view>
#include <vector>

#include "core/Rect.h"
#include "core/Vec.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/SkeletonNode.h"
#include "game/Skill.h"
#include "game/TrackGeometry.h"

namespace cm {

class RunCar;

// Moves the node under the parent at the z-order, keeping its actions; nothing when it hangs there already.
void moveNodeUnder(Node& node, Node& parent, int zOrder);

class Portal : public Skill {
public:
    static constexpr std::string_view kName = "Portal";
    static constexpr int kExitCount = 5;
    // The side of the entry's and the exit's rects.
    static constexpr double kRectSize = 50;
    static constexpr double kEffectScale = 0.1;
    // From "End" to the removal of an effect.
    static constexpr double kRemoveDelay = 0.5;

    using Polygon = std::vector<std::array<double, 2>>;

    // One exit on a track shown `width` x `height`: its point, where a car is put (a little before the
    // point, inside its rect) and the regions of the lap the passage skips.
    struct Exit {
        Vec endPos;
        Vec transferPos;
        std::vector<Rect> regions;
    };
    // The exit of number pos (1..5; others give exit 1).
    static Exit exitOf(int pos, const TrackGeometry& track, double width, double height);
    // The entry point: the lower end of the left straight.
    static Vec entryOf(const TrackGeometry& track);
    // A portal effect's angle at the point: it faces the track's inside.
    static double effectAngle(const Vec& at, double width, double midHeight);

    void init() override;
    void updateSkillAttr(const SkillAttr& attr) override;
    void update(float delta) override;
    // An open portal closes at once with its car, so the scene never keeps a portal of a gone car.
    void destroy() override;

    bool isOpen() const { return m_clippingNode != nullptr; }

    double m_skillCD = 10;
    double m_chance = 0;
    double m_initDuration = 0;
    double m_duration = 0;
    int m_pos = 1;
    bool m_isFirstUnlock = false;
    double m_leftX = 0;
    double m_rightX = 0;
    double m_midHeight = TrackGeometry::kMidHeight;
    double m_straightHeight = 0;
    double m_circleR = TrackGeometry::kCircleR;
    // The stencil's polygons by exit number.
    std::map<int, std::vector<Polygon>> m_clippingPoints;
    Ref<DrawNode> m_drawNode;
    // Present while the portal is open: new cars, their trails and flames go under it.
    Ref<ClippingNode> m_clippingNode;
    Ref<SkeletonNode> m_startPortal;
    Ref<SkeletonNode> m_endPortal;
    // The exit is closing.
    bool m_isDead = false;
    bool m_isStartPortalDead = false;

    // ---- Published for the running cars while open
    Rect m_startRect;
    Rect m_startTriggerRect;
    Rect m_endRect;
    Vec m_endPos;
    Vec m_transferPos;

private:
    void draw();
    void open();
    void close();
    // The exit's end: every car back on the car layer, the scene's portal cleared, the layer gone.
    void finishClose();
    Ref<SkeletonNode> createPortalEffect(const Vec& at, double extraAngle);
    // The cars named go under carParent (z their car id + 1), their trails under streakParent.
    void changeParent(const std::vector<RunCar*>& cars, Node& carParent, Node& streakParent, int streakZ);
    std::vector<RunCar*> passingCars(bool withPhantoms) const;
    double m_width = 0;
    double m_height = 0;
};

}  // namespace cm

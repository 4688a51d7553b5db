/*
 * Runs View over a table of frame sizes and policies, then probes single points and odd frames.
 * Each case sets the frame first and the design resolution second, then reads the design size,
 * viewport and visible rectangle that View worked out from the two. Mapping the frame's corners
 * back into design units ties those results together, since they must agree with the visible
 * rectangle.
 */
#include "host/View.h"

#include <gtest/gtest.h>

namespace cm::host {
namespace {

// The design resolution asked for is 540x960 in every row; `design` is the size View ends up with,
// which the fixed-height and fixed-width policies change. `viewport` is in frame pixels, `visible`
// in design units.
struct ViewCase {
    const char* what;
    Size2 frame;
    ResolutionPolicy policy;
    Size2 design;
    Rect2 viewport;
    Rect2 visible;
};

// The table's numbers are rounded, such as 443.08 for 1080 / (2340 / 960) = 443.077, so exact
// comparison would fail.
void expectNear(Rect2 a, Rect2 b) {
    EXPECT_NEAR(a.x, b.x, 0.05f);
    EXPECT_NEAR(a.y, b.y, 0.05f);
    EXPECT_NEAR(a.width, b.width, 0.05f);
    EXPECT_NEAR(a.height, b.height, 0.05f);
}

TEST(View, PoliciesFitTheDesignAreaToTheFrame) {
    // No border takes the larger scale: max(1000/540, 960/960) = 1.852. The viewport is then 960 *
    // 1.852 = 1777.8 high and starts at (960 - 1777.8) / 2 = -408.9. In design units 408.9 / 1.852
    // = 220.8 is cut off below, and 960 / 1.852 = 518.4 stays visible.
    const ViewCase cases[] = {
        {"show all, same shape",
         {1080, 1920},
         ResolutionPolicy::ShowAll,
         {540, 960},
         {0, 0, 1080, 1920},
         {0, 0, 540, 960}},
        {"show all, wider: bars at the sides",
         {1000, 960},
         ResolutionPolicy::ShowAll,
         {540, 960},
         {230, 0, 540, 960},
         {0, 0, 540, 960}},
        {"fixed height on a 9:19.5 phone",
         {1080, 2340},
         ResolutionPolicy::FixedHeight,
         {443.08f, 960},
         {0, 0, 1080, 2340},
         {0, 0, 443.08f, 960}},
        {"fixed height, wider",
         {720, 960},
         ResolutionPolicy::FixedHeight,
         {720, 960},
         {0, 0, 720, 960},
         {0, 0, 720, 960}},
        {"fixed width",
         {1080, 2340},
         ResolutionPolicy::FixedWidth,
         {540, 1170},
         {0, 0, 1080, 2340},
         {0, 0, 540, 1170}},
        {"no border crops top and bottom",
         {1000, 960},
         ResolutionPolicy::NoBorder,
         {540, 960},
         {0, -408.9f, 1000, 1777.8f},
         {0, 220.8f, 540, 518.4f}},
        {"exact fit stretches",
         {1080, 960},
         ResolutionPolicy::ExactFit,
         {540, 960},
         {0, 0, 1080, 960},
         {0, 0, 540, 960}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        View v;
        v.setFrameSize(c.frame.width, c.frame.height);
        v.setDesignResolution(540, 960, c.policy);
        EXPECT_NEAR(v.designSize().width, c.design.width, 0.05f);
        EXPECT_NEAR(v.designSize().height, c.design.height, 0.05f);
        expectNear(v.viewport(), c.viewport);
        expectNear(v.visibleRect(), c.visible);
        // The frame's lower-left and upper-right pixels land on the visible area's corners.
        const Rect2 seen = v.visibleRect();
        // Frame y runs downwards and design y upwards, so the lower-left pixel has the full frame
        // height as its y.
        const Vec2 lowerLeft = v.frameToDesign({0, c.frame.height});
        const Vec2 upperRight = v.frameToDesign({c.frame.width, 0});
        // With bars the frame's corners lie outside the visible area: in the 1000x960 case, x 0
        // maps to -230, not 0.
        if (c.policy != ResolutionPolicy::ShowAll) {
            EXPECT_NEAR(lowerLeft.x, seen.x, 0.05f);
            EXPECT_NEAR(lowerLeft.y, seen.y, 0.05f);
            EXPECT_NEAR(upperRight.x, seen.maxX(), 0.05f);
            EXPECT_NEAR(upperRight.y, seen.maxY(), 0.05f);
        }
    }
}

TEST(View, TouchesInTheBarsFallOutsideTheDesignArea) {
    View v;
    v.setFrameSize(1000, 960);
    v.setDesignResolution(540, 960, ResolutionPolicy::ShowAll);
    // At scale 1 each side bar is (1000 - 540) / 2 = 230 wide, so this point is the design origin;
    // x 100 below maps to 100 - 230 = -130.
    const Vec2 edge = v.frameToDesign({230, 960});
    EXPECT_FLOAT_EQ(edge.x, 0);
    EXPECT_FLOAT_EQ(edge.y, 0);
    EXPECT_LT(v.frameToDesign({100, 480}).x, 0);
    // A frame resize keeps the design resolution and refits it.
    v.setFrameSize(540, 960);
    EXPECT_EQ(v.viewport(), (Rect2{0, 0, 540, 960}));
    // A zero frame (a minimised window) does not divide by zero.
    v.setFrameSize(0, 0);
    EXPECT_GT(v.scaleX(), 0);
}

}  // namespace
}  // namespace cm::host

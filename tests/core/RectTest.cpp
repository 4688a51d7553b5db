/*
 * Checks rectangle construction, edge-inclusive containment and overlap, moving, in-place growth
 * and merging, and segment hits. x and y are the lower left corner, with y growing upwards. Adding
 * a vector yields a new Rect, while the extend, scale and merge calls change the object and return
 * it. raycast differs from the overlap tests in that merely touching an edge is no hit.
 */
#include "core/Rect.h"

#include <gtest/gtest.h>

namespace cm {
namespace {

TEST(Rect, MakersPlaceTheGivenPoint) {
    EXPECT_EQ(Rect(), Rect(0, 0, 0, 0));
    EXPECT_EQ(Rect(1, 2), Rect(1, 2, 0, 0));
    // The given y is the top edge, so the stored y is 100 - 20 = 80.
    EXPECT_EQ(Rect::createLT(0, 100, 50, 20), Rect(0, 80, 50, 20));
    EXPECT_EQ(Rect::createCenter(0, 0, 10, 20), Rect(-5, -10, 10, 20));
    const Rect mt = Rect::createMT(0, 100, 50, 20);
    EXPECT_EQ(mt, Rect(25, 80, 50, 20));
    EXPECT_EQ(mt.getMaxY(), 100);
    EXPECT_EQ(Rect(1, 2, 3, 4).toString(), "x:1, y:2, width:3, height:4");
}

TEST(Rect, ContainmentAndIntersectionIncludeEdges) {
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.isContainsPoint(Vec(10, 10)));
    EXPECT_TRUE(r.isContainsPoint(Vec(0, 0)));
    EXPECT_FALSE(r.isContainsPoint(Vec(10.01, 5)));
    EXPECT_FALSE(r.isContainsXY(5, -0.01));
    EXPECT_TRUE(r.isIntersectRect(Rect(10, 0, 5, 5)));
    EXPECT_TRUE(Rect(10, 0, 5, 5).isIntersectRect(r));
    EXPECT_FALSE(r.isIntersectRect(Rect(10.01, 0, 5, 5)));
    // This one spans y -6..-1 and so ends below the lower edge at 0.
    EXPECT_FALSE(r.isIntersectRect(Rect(0, -6, 5, 5)));
}

TEST(Rect, MovedByAVector) {
    const Rect r(1, 2, 3, 4);
    EXPECT_EQ(r + Vec(10, 20), Rect(11, 22, 3, 4));
    EXPECT_EQ(r, Rect(1, 2, 3, 4));
    EXPECT_EQ(r.getCenterXY(), (XY{2.5, 4}));
    EXPECT_EQ(r.getMaxX(), 4);
}

TEST(Rect, InPlaceExtensionsAndMerge) {
    const Rect base(0, 0, 10, 10);
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*change)(Rect&);
        Rect expected;
    };
    // centerExtend adds the amount to the whole size, half on either side: 50 turns 0..10 into
    // -25..35. merge gives the smallest rectangle around both, so 0..10 and 5..105 become 0..105.
    const Case cases[] = {
        {"centerExtend", [](Rect& r) { r.centerExtend(50, 50); }, Rect(-25, -25, 60, 60)},
        {"centerExtend shrinks", [](Rect& r) { r.centerExtend(-4, -2); }, Rect(2, 1, 6, 8)},
        {"centerScale", [](Rect& r) { r.centerScale(0.5); }, Rect(2.5, 2.5, 5, 5)},
        {"leftExtend", [](Rect& r) { r.leftExtend(5); }, Rect(-5, 0, 15, 10)},
        {"leftExtend with h", [](Rect& r) { r.leftExtend(5, 4); }, Rect(-5, -2, 15, 14)},
        {"bottomExtend", [](Rect& r) { r.bottomExtend(4); }, Rect(0, -2, 10, 14)},
        {"merge", [](Rect& r) { r.merge(Rect(5, 5, 100, 1)); }, Rect(0, 0, 105, 10)},
        {"merge below left", [](Rect& r) { r.merge(Rect(-5, -5, 1, 1)); }, Rect(-5, -5, 15, 15)},
    };
    for (const Case& c : cases) {
        Rect r = base;
        c.change(r);
        EXPECT_EQ(r, c.expected) << c.name;
    }
    Rect r = base;
    // Equal addresses show that the chain works on r itself and not on copies.
    EXPECT_EQ(&r.centerExtend(1, 1).leftExtend(1).bottomExtend(1).merge(base), &r);
}

TEST(Rect, RaycastAnswersTheFirstEdgeInFixedOrder) {
    const Rect r(0, 0, 10, 10);
    // A hit is the crossing point followed by a unit vector that points into the rectangle, here
    // up from the bottom edge.
    EXPECT_EQ(r.raycast(5, -5, 5, 5), (RayHit{5, 0, 0, 1}));
    EXPECT_EQ(r.raycast(15, 5, 5, 5), (RayHit{10, 5, -1, 0}));
    EXPECT_EQ(r.raycast(5, 15, 5, 5), (RayHit{5, 10, 0, -1}));
    EXPECT_EQ(r.raycast(-5, 5, 5, 5), (RayHit{0, 5, 1, 0}));
    // Crossing bottom and top: the bottom edge answers whichever way it runs.
    EXPECT_EQ(r.raycast(5, -5, 5, 15), (RayHit{5, 0, 0, 1}));
    EXPECT_EQ(r.raycast(5, 15, 5, -5), (RayHit{5, 0, 0, 1}));
    // Touching at an end point, running along an edge, or staying inside is no crossing.
    EXPECT_EQ(r.raycast(0, -5, 0, 0), std::nullopt);
    // This line also passes the left and right edges, but only at their end points, which do not
    // count either.
    EXPECT_EQ(r.raycast(-5, 0, 15, 0), std::nullopt);
    EXPECT_EQ(r.raycast(2, 2, 8, 8), std::nullopt);
    EXPECT_EQ(r.raycast(5, 5, 5, 5), std::nullopt);
}

}  // namespace
}  // namespace cm

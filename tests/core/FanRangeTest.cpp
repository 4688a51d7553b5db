/*
 * Checks a circular sector made from two angles and a radius, and its point test, which tells a
 * direct hit from one that needs x negated.
 */
#include "core/FanRange.h"

#include <gtest/gtest.h>

namespace cm {
namespace {

using Side = FanRange::Side;

TEST(FanRange, MadeFromDegrees) {
    const FanRange f = FanRange::create(0, 180, 10);
    EXPECT_EQ(f.minVX, 1);
    EXPECT_EQ(f.minVY, 0);
    EXPECT_EQ(f.maxVX, -1);
    // The sine of 180 degrees is not exactly 0 in floating point, hence the tolerance.
    EXPECT_NEAR(f.maxVY, 0, 1e-7);
    EXPECT_EQ(f.radius, 10);
    EXPECT_EQ(FanRange(1, 2), FanRange(1, 2, 0, 0, 0));
}

TEST(FanRange, PointTestAnswersSectorMirrorOrOutside) {
    const FanRange quarter = FanRange::create(0, 90, 10);
    struct Case {
        double x, y;
        Side expected;
    };
    const Case cases[] = {
        {1, 1, Side::Inside},      {-1, 1, Side::Mirrored},  {1, -1, Side::Outside},
        {8, 8, Side::Outside},     {0, 0, Side::Inside},     {10, 0, Side::Inside},
        {10.01, 0, Side::Outside}, {-10, 0, Side::Mirrored}, {-1, -1, Side::Outside},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quarter.testPoint(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
    // A sector that is its own mirror image answers Inside.
    EXPECT_EQ(FanRange::create(60, 120, 10).testPoint(-0.5, 5), Side::Inside);
    // (5, 1) lies outside, but (-5, 1) stands at about 169 degrees, between 100 and 170.
    EXPECT_EQ(FanRange::create(100, 170, 10).testPoint(5, 1), Side::Mirrored);
}

}  // namespace
}  // namespace cm

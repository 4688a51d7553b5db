/*
 * Checks boxes built from numbers and from a centre, and that points on an edge and boxes touching
 * at a corner count as hits.
 */
#include "core/AABB.h"

#include <gtest/gtest.h>

namespace cm {
namespace {

TEST(AABB, MadeAroundACentre) {
    EXPECT_EQ(AABB(1), AABB(1, 0, 0, 0));
    // The extents count to both sides: 1-3, 2-4, 1+3 and 2+4.
    EXPECT_EQ(AABB::createByCenter(Vec(1, 2), 3, 4), AABB(-2, -2, 4, 6));
    EXPECT_EQ(AABB(1, 2, 3.5, 4).toString(), "aabb:(1, 2), (3.5, 4)");
}

TEST(AABB, ContainmentAndIntersectionIncludeEdges) {
    const AABB box(0, 0, 10, 10);
    EXPECT_TRUE(box.isContainsPoint(Vec(10, 10)));
    EXPECT_TRUE(box.isContainsXY(0, 0));
    EXPECT_FALSE(box.isContainsXY(10.01, 5));
    EXPECT_TRUE(box.isIntersectAABB(AABB(10, 10, 20, 20)));
    EXPECT_TRUE(box.isIntersect(-5, -5, 0, 0));
    EXPECT_FALSE(box.isIntersect(-5, -5, -0.01, 5));
    EXPECT_FALSE(box.isIntersectAABB(AABB(2, 10.5, 3, 12)));
}

}  // namespace
}  // namespace cm

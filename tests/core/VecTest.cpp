/*
 * Tests the 2D vector: arithmetic, lengths, angles, turns and range checks. Components are stored
 * as float while results such as lengths and angles are compared as double, so some expected
 * values pass through float first. Operators leave their operands alone, whereas mul() and
 * normalize() change the vector and return it. Very short vectors and close points are treated as
 * zero, with a different threshold for lengths than for distances.
 */
#include "core/Vec.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "core/Size.h"

namespace cm {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(Vec, MissingValuesAreZeroAndStorageIsFloat) {
    EXPECT_EQ(Vec(), Vec(0, 0));
    EXPECT_EQ(Vec(3), Vec(3, 0));
    EXPECT_EQ(Vec::ZERO, Vec());
    EXPECT_EQ(Size(4), Size(4, 0));
    Vec v;
    v.x = static_cast<float>(0.1);
    EXPECT_EQ(static_cast<double>(v.x), static_cast<double>(0.1f));
    EXPECT_NE(static_cast<double>(v.x), 0.1);
}

TEST(Vec, OperatorsMakeNewVectors) {
    const Vec a(1, 2);
    const Vec b(4, 8);
    EXPECT_EQ(a + b, Vec(5, 10));
    EXPECT_EQ(a - b, Vec(-3, -6));
    // Despite its name's likeness to mul(), sub() returns a new vector; a is const.
    EXPECT_EQ(a.sub(b), Vec(-3, -6));
    EXPECT_EQ(a * 2.5, Vec(2.5, 5));
    EXPECT_EQ(-a, Vec(-1, -2));
    // Division goes by component: 4 / 2 and 8 / 4.
    EXPECT_EQ(b / Vec(2, 4), Vec(2, 2));
    EXPECT_EQ(a, Vec(1, 2));
    EXPECT_EQ(Vec(1.5, -2).toString(), "x:1.5, y:-2");
}

TEST(Vec, InPlaceOperationsChangeTheVectorAndReturnIt) {
    Vec v(3, 4);
    // A second name for the same vector, which shows that the changes below happen in place.
    Vec& holder = v;
    const Vec doubled = v * 2;
    EXPECT_EQ(v, Vec(3, 4));
    EXPECT_EQ(&v.mul(2), &v);
    EXPECT_EQ(holder, doubled);
    EXPECT_EQ(&v.normalize(), &v);
    // Doubling gave (6, 8) with length 10, hence (0.6, 0.8).
    EXPECT_EQ(holder, Vec(0.6, 0.8));
    Vec tiny(0.001, 0.002);
    // The length of about 0.002 is too small to give a direction, so the result is the zero vector
    // and not a blown-up one.
    EXPECT_EQ(tiny.getNormalize(), Vec());
    EXPECT_EQ(tiny, Vec(0.001, 0.002));
    EXPECT_EQ(tiny.normalize(), Vec());
}

TEST(Vec, NormalizeXYAndLengthThresholds) {
    EXPECT_EQ(Vec::normalizeXY(0.001, 0.002), (XY{0, 0}));
    EXPECT_EQ(Vec::normalizeXY(1, 0), (XY{1, 0}));
    const XY n = Vec::normalizeXY(3, 4);
    EXPECT_DOUBLE_EQ(n.x, 0.6);
    EXPECT_DOUBLE_EQ(n.y, 0.8);
    EXPECT_EQ(Vec(1, 0).length(), 1);
    EXPECT_EQ(Vec(0.0001, 0).length(), 0);
    // The squared length has no such cut-off, so it can be positive where length() answers 0.
    EXPECT_GT(Vec(0.0001, 0).length2(), 0);
    EXPECT_EQ(Vec(3, 4).length(), 5);
    EXPECT_EQ(Vec(3, 4).length2(), 25);
}

TEST(Vec, DistanceIsZeroForClosePoints) {
    // A distance of 0.3 is reported as 0 while 0.4 below is kept, so a result of 0 doesn't prove
    // that two points are equal.
    EXPECT_EQ(Vec::getDistance(Vec(1, 1), Vec(1.3, 1)), 0);
    EXPECT_DOUBLE_EQ(Vec::getDistance(Vec(), Vec(0.4, 0)), static_cast<double>(0.4f));
    EXPECT_EQ(Vec::getDistance(Vec(1, 1), Vec(4, 5)), 5);
    EXPECT_EQ(Vec::getDistance2(Vec(1, 1), Vec(4, 5)), 25);
}

TEST(Vec, ProductsTurnsAndPerpendiculars) {
    const Vec v(2, 3);
    EXPECT_EQ(v.dot(Vec(4, 5)), 23);
    EXPECT_EQ(v.dotXY(4, 5), 23);
    // 2 * 5 - 3 * 4 = -2; the sign tells on which side the other vector lies.
    EXPECT_EQ(v.cross(Vec(4, 5)), -2);
    EXPECT_EQ(Vec(1, 0).getLPerp(), Vec(0, 1));
    EXPECT_EQ(Vec(1, 0).getRPerp(), Vec(0, -1));
    EXPECT_EQ(v.getLPerpXY(), (XY{-3, 2}));
    EXPECT_EQ(v.getRPerpXY(), (XY{3, -2}));
    // Turned by the angle of w and scaled by its length.
    EXPECT_EQ(v.rotateBy(Vec(0, 2)), Vec(-6, 4));
    // Worked through: x = 2 * 0 - 3 * 2 = -6 and y = 2 * 2 + 3 * 0 = 4.
    EXPECT_EQ(v.localToWorld(Vec(0, 2)), Vec(-6, 4));
    EXPECT_EQ(v.getXY(), (XY{2, 3}));
}

TEST(Vec, AnglesInRadiansAndDegrees) {
    EXPECT_DOUBLE_EQ(Vec(0, 1).getRadian(), kPi / 2);
    EXPECT_DOUBLE_EQ(Vec(-1, 0).getRadian(), kPi);
    EXPECT_DOUBLE_EQ(Vec(0, -1).getRadian(), -kPi / 2);
    EXPECT_DOUBLE_EQ(Vec(1, 1).getDegree(), 45);
    // The angle between two vectors doesn't depend on their lengths.
    EXPECT_DOUBLE_EQ(Vec(1, 0).getRadianByVec(Vec(-2, 0)), kPi);
    EXPECT_DOUBLE_EQ(Vec(1, 0).getDegreeByVec(Vec(0, 3)), 90);
    // Zero vectors and rounding past a cosine of 1 answer a number, not NaN.
    EXPECT_EQ(Vec(0, 0).getRadianByVec(Vec(1, 0)), 0);
    EXPECT_EQ(Vec(1, 0.3).getRadianByVec(Vec(1, 0.3) * 3), 0);
    const Vec c = Vec::createByDegree(90);
    // The cosine of 90 degrees doesn't come out as exactly 0 in floating point.
    EXPECT_NEAR(c.x, 0, 1e-7);
    EXPECT_EQ(c.y, 1);
    EXPECT_EQ(Vec::createByRadian(kPi), Vec(-1, std::sin(kPi)));
}

TEST(Vec, DirectionsAndCircles) {
    const Vec v(1, 1);
    const XY d = v.getDirection(Vec(4, 5));
    EXPECT_DOUBLE_EQ(d.x, 0.6);
    EXPECT_DOUBLE_EQ(d.y, 0.8);
    // The way from a point to itself has no direction and gives zero.
    EXPECT_EQ(v.getDirectionXY(1, 1), (XY{0, 0}));
    // A negative radius means no limit, so even a far point is inside.
    EXPECT_TRUE(v.isInCricle(Vec(1e6, -1e6), -1));
    // The distance from (1, 1) is exactly 5, and the edge belongs to the circle.
    EXPECT_TRUE(v.isInCricle(Vec(4, 5), 5));
    EXPECT_FALSE(v.isInCricle(Vec(4, 5.01), 5));
}

// The range check takes any type with a getPosition(), so no engine node is needed here.
struct FakeNode {
    Vec pos;
    Vec getPosition() const { return pos; }
};

TEST(Vec, NodesInRangeByTheirPositions) {
    EXPECT_TRUE(Vec::isNodeInRange(FakeNode{Vec(0, 0)}, FakeNode{Vec(3, 4)}, 5));
    // The distance is about 5.08, just past the range.
    EXPECT_FALSE(Vec::isNodeInRange(FakeNode{Vec(0, 0)}, FakeNode{Vec(3, 4.1)}, 5));
}

}  // namespace
}  // namespace cm

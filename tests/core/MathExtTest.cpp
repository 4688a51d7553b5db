/*
 * Pins exact results for the geometry, rounding, bit, clock and recovery helpers, and for the
 * helpers that draw random numbers. Random helpers take a RandomSource, so a test can script the
 * draws and then compare both the result and the ranges asked for; the number and order of draws
 * are therefore part of what is fixed here. Where StdRandom is used instead, the tests check
 * properties such as sums, bounds and frequencies.
 */
#include "core/MathExt.h"

#include <cmath>
#include <deque>
#include <numeric>

#include <gtest/gtest.h>

namespace cm::mathx {
namespace {

// Hands out scripted draws and records the ranges asked for.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::deque<long long> values) : m_values(std::move(values)) {}
    long long draw(long long lo, long long hi) override {
        ranges.emplace_back(lo, hi);
        EXPECT_FALSE(m_values.empty()) << "unexpected draw " << lo << ".." << hi;
        // With the script used up, the low bound is returned after the failed expectation, because
        // front() on an empty deque is undefined.
        const long long v = m_values.empty() ? lo : m_values.front();
        if (!m_values.empty()) {
            m_values.pop_front();
        }
        EXPECT_TRUE(v >= lo && v <= hi) << v << " outside " << lo << ".." << hi;
        return v;
    }
    std::vector<std::pair<long long, long long>> ranges;

private:
    std::deque<long long> m_values;
};

using Ranges = std::vector<std::pair<long long, long long>>;

TEST(MathExt, ClampRoundFmodAndSteps) {
    // With the bounds reversed the last argument wins; putting them in order first would give 5.
    EXPECT_EQ(clamp(5, 10, 1), 1);
    EXPECT_EQ(clamp(0, 1, 3), 1);
    EXPECT_EQ(clamp(5, 1, 3), 3);
    EXPECT_EQ(clamp(2, 1, 3), 2);
    // Halves go up, towards positive infinity: -2.5 gives -2, where std::round would give -3.
    EXPECT_EQ(round(-0.5), 0);
    EXPECT_EQ(round(2.5), 3);
    EXPECT_EQ(round(-2.5), -2);
    EXPECT_EQ(round(1.49), 1);
    // Rows are dividend, divisor, result. The result takes the sign of the divisor, so -1 mod 3 is
    // 2 where std::fmod gives -1. A positive multiple such as 9 or 6 gives the divisor 3 itself,
    // while 0 and -3 give 0.
    const double fmods[][3] = {{9, 3, 3}, {6, 3, 3},  {0, 3, 0},  {-1, 3, 2},
                               {7, 3, 1}, {-3, 3, 0}, {7, -3, -2}};
    for (const auto& f : fmods) {
        EXPECT_EQ(fmod(f[0], f[1]), f[2]) << f[0] << " mod " << f[1];
    }
    // Moves from the first value towards the second by at most the step, in either direction, and
    // stops at the target: 0 towards 2 by 3 ends at 2.
    EXPECT_EQ(lerpingconst(0, 10, 3), 3);
    EXPECT_EQ(lerpingconst(10, 0, 3), 7);
    EXPECT_EQ(lerpingconst(0, 2, 3), 2);
}

TEST(MathExt, PointTestsIncludeEdges) {
    EXPECT_TRUE(isPointInAABB(0, 0, 2, 1, 2, 1));
    EXPECT_FALSE(isPointInAABB(0, 0, 2, 1, 2.01, 1));
    // Centre (10, 10) with size 4 by 2 spans x 8..12 and y 9..11, so (8, 11) is a corner and still
    // inside.
    EXPECT_TRUE(isPointInCenterAABB(10, 10, 4, 2, 8, 11));
    EXPECT_FALSE(isPointInCenterAABB(10, 10, 4, 2, 8, 11.5));
    // The offset from (1, 1) to (4, 5) is (3, 4), whose length is exactly the radius 5.
    EXPECT_TRUE(isPointInCircle(1, 1, 5, 4, 5));
    EXPECT_FALSE(isPointInCircle(1, 1, 5, 4, 5.01));
}

TEST(MathExt, SegmentsCrossOnlyProperly) {
    const auto cross = isSegmentIntersect(0, 0, 2, 2, 0, 2, 2, 0);
    ASSERT_TRUE(cross);
    EXPECT_DOUBLE_EQ(cross->x, 1);
    EXPECT_DOUBLE_EQ(cross->y, 1);
    EXPECT_FALSE(isSegmentIntersect(0, 0, 2, 2, 2, 2, 3, 0));  // touching at an end
    EXPECT_FALSE(isSegmentIntersect(0, 0, 2, 0, 1, 0, 3, 0));  // overlapping on one line
    EXPECT_FALSE(isSegmentIntersect(0, 0, 2, 0, 0, 1, 2, 1));  // parallel
    EXPECT_FALSE(isSegmentIntersect(0, 0, 1, 1, 3, 0, 2, 5));  // lines cross outside
}

TEST(MathExt, TangentPointsOnACircle) {
    // From (2, 0) the unit circle is touched at x = 1/2, once above and once below the axis. The
    // loop checks that each point lies on the circle and that its radius is at right angles to the
    // line back to (2, 0).
    const auto points = getPointOnCircle(0, 0, 1, 2, 0);
    ASSERT_EQ(points.size(), 2u);
    for (const auto& p : points) {
        EXPECT_NEAR(p.x * p.x + p.y * p.y, 1, 1e-12);
        EXPECT_NEAR(p.x * (p.x - 2) + p.y * p.y, 0, 1e-12);  // radius is normal to the tangent
    }
    EXPECT_NEAR(points[0].x, 0.5, 1e-12);
    EXPECT_NEAR(points[0].y, -points[1].y, 1e-12);
    // A point inside the circle has no tangent, so the list is empty.
    EXPECT_TRUE(getPointOnCircle(0, 0, 1, 0.5, 0).empty());
    EXPECT_EQ(getPointOnCircle(0, 0, 1, 1, 5), (std::vector<Point>{{1, 5}}));
    EXPECT_EQ(getPointOnCircle(0, 0, 1, 0, 1), (std::vector<Point>{{0, 1}, {0, 1}}));
}

TEST(MathExt, VectorsAnglesAndRotation) {
    EXPECT_DOUBLE_EQ(getAngleTwoVec(1, 0, 0, 3), 90);
    // acos of a value above 1 is NaN, which equals nothing, so this passes only if the cosine is
    // limited first.
    EXPECT_EQ(getAngleTwoVec(0.1, 0.6, 0.2, 1.2), 0);  // the cosine rounds to just past 1
    EXPECT_DOUBLE_EQ(getAngleTwoVec(1, 0, -2, 0), 180);
    EXPECT_THROW(getAngleTwoVec(0, 0, 1, 0), std::invalid_argument);
    EXPECT_EQ(dotVec(1, 2, 3, 4), 11);
    // Turning (2, 1) by 90 degrees about (1, 1) takes the offset (1, 0) to (0, 1), which lands on
    // (1, 2).
    const Point r = rotate(2, 1, 90, 1, 1);
    EXPECT_NEAR(r.x, 1, 1e-12);
    EXPECT_NEAR(r.y, 2, 1e-12);
    const Point v = getVector(90, 2);
    EXPECT_NEAR(v.x, 0, 1e-12);
    EXPECT_NEAR(v.y, 2, 1e-12);
    EXPECT_NEAR(getVector(60).x, 0.5, 1e-12);
    // The normal need not have unit length: (1, -1) - 2 * (-2) / 4 * (0, 2) = (1, 1). A zero
    // normal would divide by zero, hence the throw below.
    EXPECT_EQ(mirrorVector(1, -1, 0, 2), (Point{1, 1}));
    EXPECT_THROW(mirrorVector(1, -1, 0, 0), std::invalid_argument);
}

TEST(MathExt, BitsByIndexFromOne) {
    EXPECT_EQ(getbit(5, 1), 1);
    EXPECT_EQ(getbit(5, 2), 0);
    EXPECT_EQ(getbit(0x80000000u, 32), 1);
    // Indexes outside 1..32 read as 0, and setbit returns the number unchanged for them.
    EXPECT_EQ(getbit(5, 0), 0);
    EXPECT_EQ(getbit(0xffffffffu, 33), 0);
    EXPECT_EQ(setbit(5, 2), 7u);
    EXPECT_EQ(setbit(0, 32), 0x80000000u);
    EXPECT_EQ(setbit(5, 33), 5u);
    EXPECT_EQ(setbit(5, -1), 5u);
}

TEST(MathExt, ClockParts) {
    const auto hms = secondToHour(3725.5);
    EXPECT_EQ(hms.hours, 1);
    EXPECT_EQ(hms.minutes, 2);
    EXPECT_EQ(hms.seconds, 5.5);
    // Rows are seconds, then days, hours and minutes. Minutes round up and do not carry: 61 s
    // gives 2 minutes, and 3599 s gives 60 minutes with 0 hours.
    const double days[][4] = {{61, 0, 0, 2}, {3599, 0, 0, 60}, {90061, 1, 1, 2}, {86400, 1, 0, 0}};
    for (const auto& d : days) {
        const auto dhm = secondToDay(d[0]);
        EXPECT_EQ(dhm.days, d[1]) << d[0];
        EXPECT_EQ(dhm.hours, d[2]) << d[0];
        EXPECT_EQ(dhm.minutes, d[3]) << d[0];
    }
}

TEST(MathExt, SimpleDraws) {
    // Seven draws serve nine calls, since probabilities 1 and 0 are settled without one. The first
    // draw gives 2 + 2 * 1 / 10000 = 2.0002. A sign is minus up to 50 of 100, and a chance of 0.3
    // succeeds up to 300 of 1000.
    ScriptedRandom rng({1, 10000, 50, 51, 300, 301, 1});
    EXPECT_DOUBLE_EQ(randomFloat(2, 4, rng), 2.0002);
    EXPECT_DOUBLE_EQ(randomAtoB(2, 4, rng), 4);
    EXPECT_EQ(randomPlusMinus(rng), -1);
    EXPECT_EQ(randomPlusMinus(rng), 1);
    EXPECT_TRUE(isRandom(0.3, rng));
    EXPECT_FALSE(isRandom(0.3, rng));
    EXPECT_FALSE(isRandom(0.0005, rng));  // even the lowest draw is too high
    EXPECT_TRUE(isRandom(1, rng));
    EXPECT_FALSE(isRandom(0, rng));
    EXPECT_EQ(rng.ranges,
              (Ranges{{1, 10000}, {1, 10000}, {1, 100}, {1, 100}, {1, 1000}, {1, 1000}, {1, 1000}}));
}

TEST(MathExt, WeightedDraws) {
    // Weights are scaled by 10000, so a total of 5 asks for 1..50000. With weights 1 and 1, draw
    // 10000 is the last that picks entry 1 and 10001 the first that picks entry 2. A negative
    // weight counts as zero, and a zero total or empty list answers nullopt without drawing.
    ScriptedRandom rng({1, 50000, 10000, 10001, 20000});
    const std::vector<double> zeros{0, 0}, second{0, 5}, even{1, 1}, negative{-1, 2};
    EXPECT_EQ(weightRandom(zeros, rng), std::nullopt);
    EXPECT_EQ(weightRandom(std::vector<double>{}, rng), std::nullopt);
    EXPECT_EQ(weightRandom(second, rng), 2u);
    EXPECT_EQ(weightRandom(second, rng), 2u);
    EXPECT_EQ(weightRandom(even, rng), 1u);
    EXPECT_EQ(weightRandom(even, rng), 2u);
    EXPECT_EQ(weightRandom(negative, rng), 2u);
    EXPECT_EQ(rng.ranges, (Ranges{{1, 50000}, {1, 50000}, {1, 20000}, {1, 20000}, {1, 20000}}));

    StdRandom seeded;
    seeded.seed(7);
    int firsts = 0;
    for (int i = 0; i < 10000; ++i) {
        firsts += weightRandom(even, seeded) == 1u ? 1 : 0;
    }
    // For 10000 even draws the standard deviation of the share is 0.005, so the tolerance is six
    // times that.
    EXPECT_NEAR(firsts / 10000.0, 0.5, 0.03);
}

TEST(MathExt, ShuffleDrawsWithoutRepetition) {
    ScriptedRandom rng({1, 3});
    const std::vector<char> list{'a', 'b', 'c', 'd'};
    // After 'a' is taken, draw 3 gives 'c' and not 'd', which fits the last element filling the
    // gap: d, b, c.
    EXPECT_EQ(shuffle(list, 2, rng), (std::vector<char>{'a', 'c'}));
    EXPECT_EQ(rng.ranges, (Ranges{{1, 4}, {1, 3}}));
    EXPECT_THROW(shuffle(list, 5, rng), std::invalid_argument);

    StdRandom seeded;
    auto all = shuffle(list, seeded);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, list);
}

TEST(MathExt, DividePartAddsUpToTotal) {
    // Parts 2 and 6 drawn, the last takes the rest, then the order is shuffled.
    ScriptedRandom rng({-2, 2, 1, 1, 1});
    auto parts = dividePart(10, 3, rng);
    // The first two draws are offsets around 4, giving 2 and 6 and leaving 10 - 2 - 6 = 2. The
    // other three belong to the shuffle.
    EXPECT_EQ(rng.ranges, (Ranges{{-2, 2}, {-2, 2}, {1, 3}, {1, 2}, {1, 1}}));
    std::sort(parts.begin(), parts.end());
    EXPECT_EQ(parts, (std::vector<long long>{2, 2, 6}));

    StdRandom seeded;
    for (int seed = 0; seed < 200; ++seed) {
        seeded.seed(static_cast<uint64_t>(seed));
        const auto p = dividePart(10, 3, seeded);
        EXPECT_EQ(std::accumulate(p.begin(), p.end(), 0LL), 10);
        // Two parts of 6 would overshoot 10, so this also checks that a part is held to what
        // remains and never turns negative.
        EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](long long x) { return x >= 0 && x <= 6; }));
    }
    auto small = dividePart(3, 5, seeded);
    std::sort(small.begin(), small.end());
    EXPECT_EQ(small, (std::vector<long long>{0, 0, 1, 1, 1}));
    EXPECT_THROW(dividePart(10, 0, seeded), std::invalid_argument);
}

TEST(MathExt, RecoverPoint) {
    const struct {
        double point, pointTime, time;
        RecoveredPoint want;
    } cases[] = {
        {5, 100, 130, {5, 0}},                             // full: nothing runs
        {2, 0, 50, {2, 60}},                               // starts a recovery
        {2, 100, 130, {5, 0}},                             // four points due: capped at the maximum
        {2, 100, 105, {3, 110}}, {2, 100, 100, {2, 100}},  // due only once time is past it
        {2, 100, 50, {2, 60}},                             // the clock went back
        {2, 100, 95, {2, 100}},
    };
    for (const auto& c : cases) {
        // The maximum is 5 and one point takes 10. pointTime is when the next point falls due,
        // with 0 for no recovery running. At 105 against 100 one point is credited and the next is
        // due at 110. At 50 the due time 100 is more than one interval ahead, so it restarts at
        // 60; at 95 it stays.
        const auto r = recoverPoint(c.point, 5, c.pointTime, c.time, 10);
        EXPECT_EQ(r.point, c.want.point) << c.point << " " << c.pointTime << " " << c.time;
        EXPECT_EQ(r.pointTime, c.want.pointTime) << c.point << " " << c.pointTime << " " << c.time;
    }
    EXPECT_THROW(recoverPoint(2, 5, 100, 130, 0), std::invalid_argument);
}

TEST(MathExt, ProcessWideSourceCanBeReplaced) {
    ScriptedRandom rng({77});
    setRandomSource(&rng);
    EXPECT_EQ(randomPlusMinus(), 1);
    // rng is a local, so the process-wide source has to be put back before it goes out of scope.
    setRandomSource(nullptr);
    EXPECT_EQ(&randomSource(), &randomSource());
    EXPECT_NE(&randomSource(), static_cast<RandomSource*>(&rng));
}

}  // namespace
}  // namespace cm::mathx

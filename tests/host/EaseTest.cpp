/*
 * Checks the easing curves by their end points, sample values, overshoot and names. A curve is
 * fetched by id, or by name through idOf, and called with elapsed time, start value, change and
 * duration, while progress takes an id and a fraction directly. Only the case that looks for a
 * logged message needs HostFixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "host/Ease.h"
#include "support/HostFixture.h"

namespace cm::host {
namespace {

using testing::HostFixture;

TEST(Ease, EveryCurveStartsAtBAndEndsAtBPlusC) {
    ASSERT_EQ(ease::count(), 34);  // the default curve and the 33 named ones
    for (int id = 0; id < ease::count(); ++id) {
        SCOPED_TRACE(std::string(ease::nameOf(id)));
        const ease::Curve f = ease::byId(id);
        EXPECT_NEAR(f(0, 5, 10, 2), 5, 1e-9);
        // At time 2 of 2 the curve has added the whole change: 5 + 10 = 15.
        EXPECT_NEAR(f(2, 5, 10, 2), 15, 1e-9);
        EXPECT_EQ(ease::idOf(ease::nameOf(id)), id);
    }
}

TEST(Ease, CurvesHaveTheirShape) {
    const double half = std::sqrt(0.5);
    struct Case {
        const char* name;
        double x;
        double expected;
    } const cases[] = {
        {"Linear", 0.25, 0.25},
        {"In", 0.5, 0.25},
        {"Out", 0.5, 0.75},
        {"InOut", 0.25, 0.125},
        {"SineIn", 0.5, 1 - half},
        {"SineOut", 0.5, half},
        {"SineInOut", 0.5, 0.5},
        {"QuadraticIn", 0.5, 0.25},
        {"CubicIn", 0.5, 0.125},
        {"CubicOut", 0.5, 0.875},
        {"QuarticIn", 0.5, 0.0625},
        {"QuinticOut", 0.5, 1 - 1.0 / 32},
        {"ExponentialIn", 0.5, 1.0 / 32},
        {"ExponentialOut", 0.5, 1 - 1.0 / 32},
        {"CircleIn", 0.6, 0.2},
        {"CircleOut", 0.4, 0.8},
        {"BounceOut", 1 / 2.75, 1},
        {"BounceIn", 1 - 1 / 2.75, 0},
        {"CubicInOut", 0.5, 0.5},
        {"BackInOut", 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start 0, change 1 and duration 1 make the result the bare curve value, so "In" at 0.5
        // gives 0.5 * 0.5 = 0.25.
        EXPECT_NEAR(ease::byId(*ease::idOf(c.name))(c.x, 0, 1, 1), c.expected, 1e-9);
    }
}

TEST(Ease, BackAndElasticOvershoot) {
    const auto at = [](const char* name, double x) { return ease::progress(*ease::idOf(name), x); };
    EXPECT_LT(at("BackIn", 0.2), 0);
    EXPECT_GT(at("BackOut", 0.8), 1);
    EXPECT_GT(at("ElasticOut", 0.1), 1);
    EXPECT_LT(at("ElasticIn", 0.9), 0);
    // Period 0.3: the first crest stands a quarter period after the first crossing, at 0.15.
    EXPECT_NEAR(at("ElasticOut", 0.15), 1 + std::pow(2, -1.5), 1e-9);
}

TEST_F(HostFixture, EaseUnknownIdLogsAndGivesTheDefault) {
    EXPECT_EQ(ease::byId(99), ease::byId(ease::kDefaultId));
    EXPECT_TRUE(loggedErrorContaining("no ease curve with id 99"));
    EXPECT_EQ(ease::idOf("Bogus"), std::nullopt);
    EXPECT_EQ(ease::nameOf(-1), "");
    // The unknown id falls back to the default curve, which returns the fraction unchanged.
    EXPECT_DOUBLE_EQ(ease::progress(99, 0.3), 0.3);
}

TEST(Ease, NoLengthOrPastTheEndStandsAtTheEnd) {
    const ease::Curve f = ease::byId(*ease::idOf("SineIn"));
    // A zero duration must not be divided by; the result is the end value, 1 + 4 = 5.
    EXPECT_DOUBLE_EQ(f(0, 1, 4, 0), 5);
    EXPECT_DOUBLE_EQ(f(3, 1, 4, 2), 5);
}

}  // namespace
}  // namespace cm::host

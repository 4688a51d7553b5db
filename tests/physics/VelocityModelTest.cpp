/*
 * Checks speed curves made of timed steps: accelUpdate() moves an Accel forward by a slice of time
 * and returns the resulting speed. The tests pin the speed at chosen moments, the change from one
 * step to the next, and the error for an unknown curve.
 */
#include "physics/VelocityModel.h"

#include <gtest/gtest.h>

#include "physics/PhysicsError.h"

namespace cm::physics {
namespace {

double run(Accel& a, double seconds, double dt) {
    double speed = a.stepVelocity;
    // The small margin stops rounding in the summed time from causing one update too many.
    for (double t = 0; t < seconds - 1e-9; t += dt) {
        speed = accelUpdate(a, dt);
    }
    return speed;
}

TEST(VelocityModelTest, QuadInRisesToItsDeltaAndStays) {
    Accel a{102, 1, 0, 100};
    // Halfway through the 0.15 s rise the speed is 100 + 2000 * 0.5^2 = 600; the second half
    // completes it at 2100.
    EXPECT_DOUBLE_EQ(accelUpdate(a, 0.075), 600);
    EXPECT_DOUBLE_EQ(accelUpdate(a, 0.075), 2100);
    EXPECT_EQ(a.step, 2);
    EXPECT_DOUBLE_EQ(accelUpdate(a, 1.0), 2100);
}

TEST(VelocityModelTest, HoldThenRise) {
    Accel a{2, 1, 0, 300};
    // Curve 2 holds its speed for 0.3 s, then gains 5000 within 0.2 s.
    EXPECT_DOUBLE_EQ(run(a, 0.3, 0.05), 300);
    EXPECT_NEAR(run(a, 0.2, 0.05), 5300, 1e-6);
    EXPECT_NEAR(run(a, 1.0, 0.05), 5300, 1e-6);
}

TEST(VelocityModelTest, ExcessTimeIsDroppedAtTheEndOfAStep) {
    Accel a{2, 1, 0, 300};
    EXPECT_DOUBLE_EQ(accelUpdate(a, 5.0), 300);  // ends the hold only
    EXPECT_EQ(a.step, 2);
    EXPECT_EQ(a.stepTime, 0);
    EXPECT_DOUBLE_EQ(accelUpdate(a, 0.1), 300 + 5000 * 0.25);
}

TEST(VelocityModelTest, DownAndBackReturnsToTheStart) {
    Accel a{3102, 1, 0, 1000};
    EXPECT_NEAR(run(a, 2.5, 0.01), 1000, 1e-6);
    EXPECT_EQ(a.step, 5);
}

TEST(VelocityModelTest, UnknownTypeIsAnError) {
    Accel a{7, 1, 0, 0};
    EXPECT_THROW(accelUpdate(a, 0.1), PhysicsError);
    EXPECT_FALSE(hasVelocityType(7));
    EXPECT_EQ(velocitys(101).size(), 3u);
}

}  // namespace
}  // namespace cm::physics

#pragma once
// Velocity curves by motion type: timed steps that hold the speed or change it
// by a fixed delta along an ease. Time left over at the end of a step is
// dropped; a finished curve keeps its last speed.

#include <cstdint>
#include <span>

namespace cm::physics {

struct Accel {
    int32_t type = 0;
    int32_t step = 1;  // from 1
    double stepTime = 0;
    double stepVelocity = 0;
};

enum class Ease { Hold, Linear, QuadIn, QuadOut };

struct VelocityStep {
    double duration;
    Ease ease;
    double delta;
};

// The steps of a motion type; an unknown type throws PhysicsError.
std::span<const VelocityStep> velocitys(int32_t type);
bool hasVelocityType(int32_t type);

// Advances the record by dt seconds and returns the current speed.
double accelUpdate(Accel& accel, double dt);

}  // namespace cm::physics

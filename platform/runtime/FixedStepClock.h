#pragma once
// FixedStepClock: frame time in, number of physics steps out. Time carries over between frames
// in an accumulator; after a stall at most `maxSteps` run in one frame and the rest is dropped,
// so a slow machine slows the game down instead of spiralling.
#include <cstdint>

class FixedStepClock {
public:
    FixedStepClock(float step, int maxSteps) : step_(step), maxSteps_(maxSteps) {}

    int Advance(float dt);
    float Step() const { return step_; }
    double Accumulated() const { return accumulator_; }

private:
    float step_;
    int maxSteps_;
    double accumulator_ = 0.0;
};

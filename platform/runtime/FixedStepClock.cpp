#include "platform/runtime/FixedStepClock.h"

int FixedStepClock::Advance(float dt) {
    if (dt > 0.0f) accumulator_ += static_cast<double>(dt);
    // A frame time that is a whole number of steps must give exactly that many steps.
    const double step = static_cast<double>(step_);
    const double tolerance = step * 1e-6;
    int steps = 0;
    while (accumulator_ + tolerance >= step && steps < maxSteps_) {
        accumulator_ -= step;
        ++steps;
    }
    if (accumulator_ + tolerance >= step) accumulator_ = 0.0;  // capped: drop the backlog
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    return steps;
}

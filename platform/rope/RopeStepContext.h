#pragma once
// RopeStepContext: what every stage of a substep works on — the solver's particles, this step's
// bodies and pins — and the substep length.
#include <vector>

#include "platform/rope/RopeBody.h"
#include "platform/rope/RopeParticles.h"
#include "platform/rope/RopeStepPin.h"

struct RopeStepContext {
    RopeParticles& particles;
    RopeBodies& bodies;
    std::vector<RopeStepPin>& pins;
    float h = 0.0f;  // substep, seconds

    RopeBody& BodyOf(const RopeStepPin& pin) const { return bodies.bodies[static_cast<size_t>(pin.body)]; }
};

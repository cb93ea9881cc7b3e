#pragma once
// RopeElement: the segment between two consecutive particles of a rope, by solver index, with
// its rest length. A rope's elements run from its start to its end; after a tear two consecutive
// elements no longer share a particle, and each run of elements that do is one piece.

struct RopeElement {
    int particle1 = -1;       // solver index
    int particle2 = -1;       // solver index
    float restLength = 0.0f;  // metres
    // Mean tension over the last solver step, newtons (the distance constraint's multiplier).
    float tension = 0.0f;
};

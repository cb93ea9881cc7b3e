#pragma once
// PinnedRope: the one way ropes are built between two points and pinned at both ends — by the
// game's rope generator, the tests and the benchmarks alike. A straight two-point path (equal and
// opposite tangents a quarter of the chord long), control points that collide with nothing,
// every particle of the built rope given a filter that collides with every category, and one
// batch of rigid pins on the first and the last active particle. The values a caller doesn't set
// are the game's.
#include <cstdint>
#include <limits>

#include "platform/core/Vec3.h"
#include "platform/rope/RopeBlueprint.h"

class Rope;
class RopeCollider;
class RopeSolver;

struct PinnedRope {
    // Category 0, colliding with no category: the blueprint's control points.
    static constexpr int32_t kCollidesWithNothing = 1;
    // Category 0, colliding with every category (−65535 read as a signed word): the particles.
    static constexpr int32_t kCollidesWithEverything = static_cast<int32_t>(0xFFFF0001u);
    // A particle has no orientation, so a pin's rotational compliance holds nothing: this large
    // value says "free to turn" to a caller that reads it back.
    static constexpr float kFreeRotation = 999.0f;
    static constexpr float kUnbreakable = std::numeric_limits<float>::infinity();

    float resolution = 1.0f;  // particles per particle diameter along the rope
    float thickness = 0.1f;   // particle radius, metres
    int pooledParticles = 0;
    float particleMass = 0.1f;  // kg, every control point (so every particle)
    int32_t controlPointFilter = kCollidesWithNothing;
    int32_t particleFilter = kCollidesWithEverything;
    // Pins, in the colliders' local frames.
    Vec3 startOffset, endOffset;
    float linearCompliance = 0.0f;  // m/N: 0 holds rigidly
    float rotationalCompliance = kFreeRotation;
    float breakThreshold = kUnbreakable;  // N

    // The blueprint of the straight rope from a to b (points in the rope object's local space).
    RopeBlueprint Blueprint(Vec3 a, Vec3 b) const;
    // Writes `particleFilter` into the solver for every particle of a rope that has joined it.
    void WriteParticleFilters(const Rope& rope, RopeSolver& solver) const;
    // Replaces the rope's pins by one batch: the first particle to `start` at `startOffset`, the
    // last active one to `end` at `endOffset` (either may be null: that end stays free). False,
    // and the pins untouched, when the rope has fewer than two particles.
    bool Pin(Rope& rope, RopeCollider* start, RopeCollider* end) const;
};

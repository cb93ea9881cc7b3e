#pragma once
// RopeGeneratorDragging: builds the temporary ropes of dragged rope ends (RopeDragger) in a rope
// solver of its own, created with the generator: no gravity unless the level asks, no
// particle-to-particle collisions, stiff iterations (8 distance, 4 pin sweeps), a small sleep
// threshold and no damping, so a rope paid out behind a finger reads as a taut line rather than
// a sagging one. Its ropes are built as RopeGenerator builds a puller's — straight, pinned at
// both ends — but drawn by their line renderer only, in `material`'s own colour, and not kept
// here: each RopeDragger holds its own.
#include "platform/assets/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

class Rope;
class RopeCollider;
class RopeSolver;

class RopeGeneratorDragging : public Component {
public:
    static void Reflect(TypeBuilder<RopeGeneratorDragging>& type);
    static InstanceRef<RopeGeneratorDragging> Instance;

    Material material;
    float blueprintResolution = 0.0f;
    float blueprintThickness = 0.0f;
    int32_t blueprintPooledParticles = 0;
    int32_t solverSubsteps = 8;
    Vec3 solverGravity;
    Ref<RopeSolver> solver;

    // A rope from pointA to pointB in this generator's solver, first particle pinned to `start`,
    // last to `end`; null (after a logged error) when the solver is gone.
    Rope* GenerateRope(Vec3 pointA, Vec3 pointB, RopeCollider& start, RopeCollider& end);
    void PinRope(Rope& rope, RopeCollider& bodyA, RopeCollider& bodyB, Vec3 offsetA, Vec3 offsetB);

protected:
    void OnCreate() override;
};

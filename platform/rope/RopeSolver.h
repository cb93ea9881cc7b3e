#pragma once
// RopeSolver: particle ropes by extended position-based dynamics, coupled both ways with the
// rigid bodies. A scene may hold several solvers; each steps once per fixed step, after the rigid
// bodies (RopeWorld steps them). Ropes join the solver whose object they are parented under.
//
// Integration scheme — why it looks like this:
//  * Position-based dynamics (Müller et al. 2007, "Position Based Dynamics"): predict positions
//    from velocities, project them onto the constraints, derive velocities from the positions.
//    Unconditionally stable, and the constraints (inextensible links, pins, contacts) are met
//    exactly rather than approximated by stiff springs.
//  * With compliance (Macklin, Müller & Chentanez 2016, "XPBD"): each constraint keeps a Lagrange
//    multiplier λ and a compliance α (m/N; 0 = rigid), solving (∇C·M⁻¹·∇Cᵀ + α/h²)·Δλ = −C − α/h²·λ.
//    Stiffness no longer depends on the iteration count or the step, and λ/h² is the constraint's
//    force: a rope's tension is read from its distance multipliers (RopeElement::tension).
//  * Substepping (Macklin et al. 2019, "Small Steps in Physics Simulation"): the fixed step is cut
//    into `substeps` substeps of one prediction and one projection each. Error falls with h², so
//    many cheap substeps beat many iterations of one big step for the same cost.
//  * A direct solve along each chain (Deul et al. 2018, "Direct Position-Based Solver for Stiff
//    Rods"): a rope piece's distance constraints form a tridiagonal system (each link shares one
//    particle with each neighbour). Solving it exactly (Thomas algorithm, O(n)) instead of by
//    Gauss–Seidel sweeps moves the whole chain at once, so a 10 kg load on 100 particles of 10 g
//    (1000:1) doesn't stretch the rope: sweeps need about as many iterations as there are
//    particles to carry a load from one end to the other. Each pass is one Newton step of the
//    nonlinear projection; `distanceIterations` passes per substep.
//  * Rigid bodies enter the chain as nodes with a 3x3 inverse mass (see RopeBody.h): a rigid pin
//    at a chain node folds the particle and the body point into one node, so the direct solve sees
//    the heavy box at the end and the exact mass ratio. Pins with compliance, and pins the chain
//    can't fold, are projected by Gauss–Seidel first (`pinIterations` sweeps).
//  * Contacts with colliders use the shape's closest feature as seen from the particle's position
//    at the start of the substep: the particle is kept on that side of the contact plane, so it
//    can't tunnel through a collider however fast it moves, and friction is position-based
//    (static and kinetic Coulomb on the tangential displacement; Macklin et al. 2014, "Unified
//    Particle Physics for Real-Time Applications").
//
// Stages of a step, in order:
//   Prepare      gather pins (fold rigid chain-node pins), find collider and particle-pair candidates
//   per substep  Integrate → Contacts → ParticlePairs → Bending → Pins → Chains → Velocities
//   Finish       rope tensions and pin forces (mean over the step), broken pins, sleeping particles
//
// Steady state allocates nothing: every buffer keeps its capacity from step to step.
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"
#include "platform/rope/RopeBody.h"
#include "platform/rope/RopeChainSolver.h"
#include "platform/rope/RopeCollisionSolver.h"
#include "platform/rope/RopeParticles.h"
#include "platform/rope/RopeStepPin.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class Rope;

class RopeSolver : public Component {
public:
    static void Reflect(TypeBuilder<RopeSolver>& type);

    // Settings; they act from the next step. PushParameters() brings values into range.
    int substeps = 8;                   // per fixed step
    int distanceIterations = 1;         // direct chain passes per substep
    int pinIterations = 1;              // pin sweeps per substep
    Vec3 gravity{0.0f, -9.81f, 0.0f};   // m/s²
    float damping = 0.0f;               // 1/s: velocity decays by 1/(1 + damping·h) per substep
    float sleepThreshold = 0.0f;        // m²/s²: a particle whose ½|v|² ends a step below it stops
    bool particleCollisions = true;     // particles of different ropes (and far apart in one rope) collide
    float collisionMargin = 0.02f;      // m: contacts are looked for this far beyond a particle's radius

    void PushParameters();

    // Which stages of the distance solve run (all, normally; tests and benchmarks compare them).
    RopeChainSolver::Options chainOptions;

    // Particles by solver index.
    const RopeParticles& Particles() const { return particles_; }
    RopeParticles& Particles() { return particles_; }
    // Sets a particle's collision filter word: category bit in the low 16 bits, the mask of
    // categories it collides with in the high 16 bits. Ignores an index the solver doesn't have.
    void SetParticleFilter(int solverIndex, int32_t filter);

    // Ropes in the order they joined.
    const std::vector<Ref<Rope>>& Ropes() const { return ropes_; }

    // One step of dt seconds with this step's bodies (RopeWorld fills them from the scene).
    void Step(float dt, RopeBodies& bodies);
    // Steps done so far.
    int64_t StepCount() const { return stepCount_; }

    // Used by Rope.
    int AddRope(Rope& rope);
    void RemoveRope(Rope& rope);
    void MarkTopologyChanged() { topologyDirty_ = true; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void DumpState(Json& out) const override;

private:
    void Prepare(float dt, RopeBodies& bodies);
    void GatherPins(RopeBodies& bodies);
    void Integrate(float h);
    void SolveBending(float h);
    void SolvePins(RopeBodies& bodies, float h);
    void SolveChains(RopeBodies& bodies, float h);
    void UpdateVelocities(float h);
    void EndSubstep(float h);
    void Finish(float dt);
    void RebuildSimulated();

    RopeParticles particles_;
    std::vector<Ref<Rope>> ropes_;
    std::vector<int> simulated_;  // active particles, ascending
    bool topologyDirty_ = true;
    int nextRopeId_ = 0;
    int64_t stepCount_ = 0;
    bool reportedNonFinite_ = false;

    // Step scratch; capacities are kept from step to step.
    std::vector<Rope*> stepRopes_;
    std::vector<RopeCollisionSolver::RopeRange> ranges_;
    std::vector<RopeStepPin> pins_;
    RopeChainSolver chains_;
    RopeCollisionSolver collisions_;
};

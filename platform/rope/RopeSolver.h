#pragma once
// RopeSolver: particle ropes by extended position-based dynamics, coupled both ways with the
// rigid bodies. A scene may hold several solvers; each steps once per fixed step, after the rigid
// bodies (RopeWorld steps them). Ropes join the solver whose object they are parented under.
//
// Integration scheme — why it looks like this:
//  * Position-based dynamics (Müller et al. 2007, "Position Based Dynamics"): predict positions
//    from velocities, project them onto the constraints, derive velocities from the positions.
//    Unconditionally stable, and the constraints (links, pins, contacts) are met exactly rather
//    than approximated by stiff springs. Each projection is mass-weighted, so it never adds
//    energy: a swinging load can't rise above where it started.
//  * With compliance (Macklin, Müller & Chentanez 2016, "XPBD"): each constraint keeps a Lagrange
//    multiplier λ and a compliance α (m/N; 0 = rigid), solving Δλ = (−C − α̃·λ) / (∇C·M⁻¹·∇Cᵀ + α̃),
//    α̃ = α/h². Stiffness no longer depends on the iteration count or the step, and λ/h² is the
//    constraint's force: a rope's tension is read from its multipliers (RopeElement::tension).
//  * Substepping (Macklin et al. 2019, "Small Steps in Physics Simulation"): the fixed step is cut
//    into `substeps` substeps of one prediction and `distanceIterations` projections each. The
//    error falls with h², so many cheap substeps beat many iterations of one big step.
//  * Long-range attachments (Kim, Chentanez & Müller 2012): sweeps carry a load through a light
//    rope one link per iteration — a 10 kg box on 100 particles of 10 g (1000:1) would need
//    hundreds — so every particle is also held within its rest distance of the rope's pinned
//    ends, and the two pinned ends within the rope's length of each other, through the bodies'
//    inverse masses. The load is held at once; a taut rope is straight, not stretched. See
//    RopeChainSolver.h.
//  * Rigid bodies take part through their inverse mass and inertia at the touching point (see
//    RopeBody.h): a rigid pin folds its particle and the body point into one chain node.
//  * Contacts with colliders use the shape's closest feature as seen from the particle's position
//    at the start of the substep, so a particle can't tunnel through a collider however fast it
//    moves; friction is position-based (Macklin et al. 2014, "Unified Particle Physics for
//    Real-Time Applications").
//  * Compliant ropes (stretchCompliance > 0, the game's) are solved directly instead: one
//    tridiagonal solve of all a piece's links a pass (Deul et al. 2018; see RopeChainSolver.h),
//    so the stretch is the tension's whatever the particle count. It linearises the links about
//    their current directions, so a light particle at a kink under high tension would be flung
//    across explicitly once ω·h > 1 (ω = √(2T / (m·l))): a step takes more substeps when the last
//    step's tensions ask for it (SubstepsFor), which the game's loads never do.
//
// Stages of a step, in order:
//   Prepare      relax torn links, gather pins (fold rigid pins into chain nodes), find collider and
//                particle-pair candidates
//   per substep  Integrate → AlignPinned → Contacts → ParticlePairs → Bending (first substep) → Pins →
//                Chains (sweeps and attachments, or the direct solve) → Contacts again (no friction:
//                the last word, so a loaded rope wraps what it bends round) → BodyContacts (bodies
//                kept out of walls) → Velocities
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
#include "platform/rope/RopeConstraintData.h"
#include "platform/rope/RopeParticles.h"
#include "platform/rope/RopeStepContext.h"
#include "platform/rope/RopeStepPin.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class Rope;

class RopeSolver : public Component {
public:
    static void Reflect(TypeBuilder<RopeSolver>& type);

    // Settings; they act from the next step. PushParameters() brings values into range.
    int substeps = 4;                  // per fixed step
    int distanceIterations = 2;        // link sweeps per substep (attachments after the last)
    int pinIterations = 1;             // pin sweeps per substep
    Vec3 gravity{0.0f, -9.81f, 0.0f};  // m/s²
    float damping = 0.0f;              // 1/s: velocity decays by 1/(1 + damping·h) per substep
    float sleepThreshold = 0.0f;       // m²/s²: a particle whose ½|v|² ends a step below it stops
    bool particleCollisions = true;    // particles of different ropes (and far apart in one rope) collide
    float collisionMargin = 0.02f;     // m: contacts are looked for this far beyond a particle's radius
    float maxDepenetration = 1.0f;     // m/s: how fast a particle found inside a collider is pushed out

    void PushParameters();

    bool longRangeAttachments = true;  // hold particles within their rest distance of the pinned ends
    // s: a compliant rope's stretch relaxes with this time constant (a damper beside each link's
    // spring), so a rope reeled in against a light load doesn't bounce it like a bungee.
    float stretchDamping = 0.0f;
    // m/s: the fastest a rope's rest length follows its cursor. A change made in one go (a
    // large reel step) is eased in at this speed over as many steps as it takes, so it hauls
    // what hangs on the rope rather than yanking it.
    float restLengthEaseSpeed = 20.0f;
    // m/s²: the fastest that speed may grow or fall. A reel that starts at full speed ramps up
    // (to 10 m/s in under a second, gently enough that a 1 kg load reeled in from rest shows no
    // strain) instead of jerking the load, and brakes in time to stop at its target.
    float restLengthEaseAcceleration = 12.0f;

    // Particles by solver index.
    const RopeParticles& Particles() const { return particles_; }
    RopeParticles& Particles() { return particles_; }
    // Sets a particle's collision filter word: category bit in the low 16 bits, the mask of
    // categories it collides with in the high 16 bits. Ignores an index the solver doesn't have.
    void SetParticleFilter(int solverIndex, int32_t filter);

    // One step of dt seconds with this step's bodies (RopeWorld fills them from the scene).
    void Step(float dt, RopeBodies& bodies);
    // Steps done so far.
    int64_t StepCount() const { return stepCount_; }

    // Used by Rope: membership, and the constraints the solver keeps for it.
    int AddRope(Rope& rope);  // returns the rope's id (the owner of its particles)
    void RemoveRope(Rope& rope);
    void MarkTopologyChanged() { topologyDirty_ = true; }
    // Rebuilds the rope's constraints from its elements; returns how many elements were left out
    // (they name particles the rope doesn't have).
    int RebuildConstraints(const Rope& rope);
    int PieceCount(const Rope& rope) const;
    // The rest length of link `link` changed by `delta` since the last step: the step eases it in
    // over its substeps (see Rope::EaseRestLengthChange).
    void EaseRestLengthChange(const Rope& rope, int link, float delta);
    void CancelRestLengthEase(const Rope& rope);
    // Metres of the rope's last rest-length changes not yet eased in.
    float PendingRestLengthChange(const Rope& rope) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void DumpState(Json& out) const override;

private:
    // A member rope and the constraints kept for it.
    struct Member {
        Ref<Rope> rope;
        int id = -1;
        RopeConstraintData constraints;
    };
    Member* Find(const Rope& rope);
    const Member* Find(const Rope& rope) const;

    int SubstepsFor(float dt) const;
    void Prepare(float dt, RopeBodies& bodies);
    // How much of a rope's pending rest-length change this step applies; updates its speed.
    float EasedStep(RopeConstraintData& c, float dt) const;
    void RelaxTornLinks(float dt);
    void GatherPins(RopeBodies& bodies);
    void SettleFreshPins(const RopeBodies& bodies);
    void Integrate(float h);
    void AlignPinnedParticles(const RopeBodies& bodies);
    void SolveBending(float h);
    void SolvePins(const RopeStepContext& ctx);
    RopeChainSolver::Piece PieceOf(size_t rope, int piece);
    void SolveChains(const RopeStepContext& ctx);
    void SolveBodyContacts(RopeBodies& bodies);
    void UpdateVelocities(float h);
    void EndSubstep(float h);
    void Finish(float dt);
    void RebuildSimulated();

    RopeParticles particles_;
    std::vector<Member> ropes_;   // in the order they joined
    std::vector<int> simulated_;  // active particles, ascending
    bool topologyDirty_ = true;
    int nextRopeId_ = 0;
    int64_t stepCount_ = 0;
    bool reportedNonFinite_ = false;
    float substepEnd_ = 1.0f;  // fraction of the step at the end of the current substep
    int substepCount_ = 1;     // this step's
    float substepLength_ = 0.0f;

    // Step scratch; capacities are kept from step to step.
    std::vector<Rope*> stepRopes_;  // ropes_[r].rope this step
    std::vector<RopeCollisionSolver::RopeRange> ranges_;
    std::vector<RopeStepPin> pins_;
    std::vector<RopeElement> relaxingLinks_;  // RebuildConstraints scratch
    RopeChainSolver chains_;
    RopeCollisionSolver collisions_;
};

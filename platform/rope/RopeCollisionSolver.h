#pragma once
// RopeCollisionSolver: particles against collider shapes (with friction, two-way with dynamic
// bodies) and particles of different ropes against each other.
//
// Candidates are found once per step from swept bounds (a particle's start position and where its
// velocity takes it, plus radius and margin) against each shape's extent along the world axes
// (plus the reach a loaded rope may pull a particle beyond its velocity), first per rope, then
// per particle. Each substep then takes, for every candidate, the shape's closest feature to the
// particle's position at the start of that substep and keeps the particle on the outer side of
// that plane, `radius` away.
// Because the plane is found from where the particle came from, a particle can't pass through a
// collider whatever its speed (thin colliders included).
//
// Friction is position-based (Macklin et al. 2014, "Unified Particle Physics for Real-Time
// Applications"): the particle's tangential motion relative to the surface is cancelled while it
// is below μ·(normal correction) (static), and reduced by that much otherwise (kinetic).
//
// A particle that starts a substep already inside a shape (a rope built through a collider, a
// collider teleported onto it) is pushed out at most `maxDepenetration` m/s and without gaining
// that speed, so an overlap is resolved instead of shooting the particle away.
//
// Filters: a particle (word f) and a shape (word g) collide when (f >> 16) & (g & 0xFFFF) and
// (g >> 16) & (f & 0xFFFF) are both non-zero. A rope never collides with the bodies it is pinned
// to: its ends sit on (or in) them, and the pins, not contacts, decide how it meets them. A
// rigidly pinned particle takes no contacts at all (a pin on an object resting on the ground
// would otherwise fight the ground over it every substep).
#include <cstdint>
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/rope/RopeBody.h"
#include "platform/rope/RopeParticles.h"
#include "platform/rope/RopeStepContext.h"
#include "platform/rope/RopeStepPin.h"

class RopeCollisionSolver {
public:
    struct RopeRange {
        const int* particles = nullptr;  // active solver indices
        int count = 0;
    };
    // The closest feature of a shape to a point: surface point, outward normal, signed distance.
    struct Hit {
        Vec3 point;
        Vec3 normal;
        float distance = 0.0f;
    };

    static bool FiltersCollide(uint32_t a, uint32_t b) {
        return ((a >> 16) & (b & 0xFFFFu)) != 0 && ((b >> 16) & (a & 0xFFFFu)) != 0;
    }
    static Hit Closest(const RopeShape& shape, const RopeBody& body, Vec3 point);
    // A shape's world pose: its centre and axes.
    struct ShapePose {
        Vec3 centre;
        Quat rotation;
    };
    static Hit Closest(const RopeShape& shape, const ShapePose& pose, Vec3 point);

    // This step's contact candidates (and, with `pairs`, particle-pair candidates), from every
    // rope's swept bounds.
    void FindCandidates(float dt, float margin, const RopeParticles& particles, const std::vector<RopeRange>& ropes,
                        const RopeBodies& bodies, const std::vector<RopeStepPin>& pins, bool pairs);
    // Keeps every candidate particle out of its shape; `friction` also cancels its sliding. The
    // solver runs it twice a substep: with friction on the prediction (finding each contact's
    // feature), and without after the chains (which would otherwise pull a loaded rope back
    // inside; it reuses the features of bodies that don't move), so friction is charged once and against the motion, not
    // against the rope's own tension.
    void SolveContacts(const RopeStepContext& ctx, float maxDepenetration, bool friction);
    void SolvePairs(RopeParticles& particles);
    int ContactCandidateCount() const { return static_cast<int>(contacts_.size()); }
    int PairCandidateCount() const { return static_cast<int>(pairs_.size()); }

private:
    struct Contact {
        int particle = -1;
        int shape = -1;
        Hit hit;  // the closest feature from where the particle started the substep
    };
    struct Pair {
        int a = -1, b = -1;
    };
    struct Bounds {
        Vec3 min, max;
        bool Overlaps(const Bounds& o) const {
            return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
                   max.z >= o.min.z;
        }
    };
    Bounds ParticleBounds(const RopeParticles& P, int i, float dt, float margin) const;
    void FindRopeBounds(float dt, float margin, const RopeParticles& P, const std::vector<RopeRange>& ropes);
    void FindContacts(float dt, float margin, const RopeParticles& particles, const std::vector<RopeRange>& ropes,
                      const RopeBodies& bodies, const std::vector<RopeStepPin>& pins);
    void FindPairs(float dt, float margin, const RopeParticles& particles, const std::vector<RopeRange>& ropes);
    static Bounds ShapeBounds(const RopeShape& shape, const RopeBody& body, float margin);

    std::vector<Contact> contacts_;
    float margin_ = 0.0f;           // this step's contact margin
    std::vector<ShapePose> poses_;  // this substep's, of the shapes of bodies the ropes don't move
    std::vector<Pair> pairs_;
    std::vector<Bounds> ropeBounds_;
    std::vector<int> insideA_, insideB_;
};

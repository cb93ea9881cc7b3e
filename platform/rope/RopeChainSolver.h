#pragma once
// RopeChainSolver: the distance constraints of one rope piece (see RopeSolver.h for the scheme).
//
// A compliant piece (stretchCompliance c > 0, strain per newton) is solved directly: each pass is
// the XPBD update of all its links at once,
//   ((1 + γ)·J·W·Jᵀ + α̃)·Δλ = −C − α̃·λ − γ·J·(x − x_start),   α̃_j = c·l_j / h²,  γ = τ / h,
// linearised about the links' current directions (Deul et al. 2018 solve rods this way; the γ
// terms are XPBD's damping, with τ the solver's stretchDamping). For a chain J·W·Jᵀ is
// tridiagonal, so the Thomas algorithm solves it exactly in one pass whatever the particle count
// or mass ratio: the load is carried through the whole rope at once, and the stretch is the
// tension's (strain − 1 = c·T), not how far iterations got. A link's compliance grows with its
// rest length, so that holds for any particle count. A rigidly pinned end is the particle folded
// into its body point (a 3×3 inverse mass). A particle touching a collider (within the contact
// margin) is held on its surface for the solve (free along it, not into it), so the rope slides
// round what it bends over instead of cutting the corner; contacts only push, so a particle the
// solution would pull off its surface is let go and the piece solved again (an active set: 1.7
// solves a substep on average in a level), and what a surface of a body the ropes move holds
// back pushes that body.
//
// An inextensible piece (c = 0) is swept instead; a substep's passes over it run, in order:
//  1. A Gauss–Seidel sweep of the links (the nonlinear XPBD projection, one link at a time, each
//     an exact mass-weighted projection). Robust for any motion — a whipping end, links turning
//     a lot within a substep — and it never adds energy. Sweeps alternate direction pass by pass.
//  2. After the last sweep, long-range attachments (Kim, Chentanez & Müller 2012): a particle
//     is never farther from a rigidly pinned end of its piece than its rest distance along the
//     rope. With both ends pinned the ends are held within the piece's rest length of each
//     other, through the bodies' inverse masses. Sweeps alone carry a load through a light rope
//     one link per iteration (a 10 kg box on 100 particles of 10 g needs hundreds); an attachment
//     holds it at once, and with both ends pinned a taut rope is forced straight rather than
//     stretched (the two spheres around the ends meet only on the line between them).
//     Attachments from a body the ropes move push that body back (summed over the pass), so no
//     one-sided pull feeds energy into a swing.
// A link's tension (RopeElement::tension) is its own multiplier plus those of the attachments
// that run across it: an attachment's force is carried by the links between its two ends.
#include <algorithm>
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/rope/RopeElement.h"
#include "platform/rope/RopeParticles.h"
#include "platform/rope/RopeStepContext.h"

class RopeChainSolver {
public:
    struct Piece {
        const int* nodes = nullptr;          // count + 1 solver indices
        const RopeElement* links = nullptr;  // count links
        float* lambda = nullptr;             // this substep's link multipliers
        float* carried = nullptr;            // attachment multipliers running across each link (this substep)
        int count = 0;
        float compliance = 0.0f;  // strain per newton: link j's compliance is this × its rest length
        int easedLink = -1;       // this link's rest length is offset by easedOffset (see Rope)
        float easedOffset = 0.0f;
        float Rest(int j) const {
            float r = links[j].restLength;
            return j == easedLink ? std::max(0.0f, r + easedOffset) : r;
        }
        float Alpha(int j, float h) const { return compliance * Rest(j) / (h * h); }
        // Stretch damping γ = τ / h, acting on how far link j (direction n) stretched this substep
        // beyond its rest length's own change (easedRate: the eased link's share a substep).
        float damping = 0.0f;
        float easedRate = 0.0f;
        float StretchRate(int j, Vec3 n, const RopeParticles& P) const {
            const size_t a = static_cast<size_t>(nodes[j]), b = static_cast<size_t>(nodes[j + 1]);
            const float moved = Dot(n, (P.positions[b] - P.previousPositions[b]) -
                                           (P.positions[a] - P.previousPositions[a]));
            return j == easedLink ? moved - easedRate : moved;
        }
    };

    // Folds each rigid pin's particle onto its body point and refreshes the inverse mass of that
    // node (the particle and the body point moving as one).
    static void SnapMergedPins(const RopeStepContext& ctx);
    // One pass over a piece; `pass` counts the substep's passes from 0, `lastPass` marks its last.
    void SolvePiece(const Piece& piece, int pass, bool lastPass, bool attachments, const RopeStepContext& ctx);

private:
    void Solve(const Piece& piece, const RopeStepContext& ctx);
    static void Sweep(const Piece& piece, bool backwards, const RopeStepContext& ctx);
    void Attach(const Piece& piece, const RopeStepContext& ctx);
    static Vec3 NodeInverseMassTimes(int node, Vec3 v, const RopeStepContext& ctx) {
        const size_t k = static_cast<size_t>(node);
        const int m = ctx.particles.mergedPin[k];
        if (m >= 0) return ctx.pins[static_cast<size_t>(m)].nodeInverseMass * v;
        // Held on a surface: free along it, not into it; held on two, free only along both.
        const RopeContactNormals& held = ctx.particles.contactNormals[k];
        const float w = ctx.particles.inverseMasses[k];
        if (held.second == Vec3{}) return (v - held.first * Dot(held.first, v)) * w;
        const Vec3 t = Cross(held.first, held.second).Normalized();
        return t * (Dot(t, v) * w);
    }
    // Lets go of the surfaces this pass's solution pulls a particle away from; returns the first
    // node that let go of any (the piece is then solved again from there), or -1.
    int ReleasePulledContacts(const Piece& piece, const RopeStepContext& ctx) const;
    // Passes what the surfaces of bodies the ropes move held back of a particle's pull on to
    // those bodies.
    static void PushHeldBodies(size_t particle, Vec3 pull, const RopeStepContext& ctx);
    // What the solution's links pull node k of the piece with (an impulse).
    Vec3 LinkPull(const Piece& piece, int k) const;
    // Solves the piece's links into rhs_, building the rows from link `from` on afresh.
    void Eliminate(const Piece& piece, const RopeStepContext& ctx, int from);
    static void ApplyImpulse(int node, Vec3 impulse, const RopeStepContext& ctx);
    static void ProjectLink(const Piece& c, int j, float alpha, const RopeStepContext& ctx);

    // Scratch, kept between calls.
    std::vector<Vec3> direction_;
    std::vector<float> length_, scaled_, forward_, lowerIn_, rhs_, rest_, acc_;
};

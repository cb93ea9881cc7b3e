#pragma once
// RopeChainSolver: the distance constraints of one rope piece (see RopeSolver.h for the scheme).
// A substep's passes over a piece run, in order:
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
#include "platform/rope/RopeStepContext.h"

class RopeChainSolver {
public:
    struct Piece {
        const int* nodes = nullptr;          // count + 1 solver indices
        const RopeElement* links = nullptr;  // count links
        float* lambda = nullptr;             // this substep's link multipliers
        float* carried = nullptr;            // attachment multipliers running across each link (this substep)
        int count = 0;
        float compliance = 0.0f;
        int easedLink = -1;  // this link's rest length is offset by easedOffset (see Rope)
        float easedOffset = 0.0f;
        float Rest(int j) const {
            float r = links[j].restLength;
            return j == easedLink ? std::max(0.0f, r + easedOffset) : r;
        }
    };

    // Folds each rigid pin's particle onto its body point and refreshes the inverse mass of that
    // node (the particle and the body point moving as one).
    static void SnapMergedPins(const RopeStepContext& ctx);
    // One pass over a piece; `pass` counts the substep's passes from 0, `lastPass` marks its last.
    void SolvePiece(const Piece& piece, int pass, bool lastPass, bool attachments, const RopeStepContext& ctx);

private:
    static void Sweep(const Piece& piece, bool backwards, float alpha, const RopeStepContext& ctx);
    void Attach(const Piece& piece, const RopeStepContext& ctx);
    static Vec3 NodeInverseMassTimes(int node, Vec3 v, const RopeStepContext& ctx);
    static void ApplyImpulse(int node, Vec3 impulse, const RopeStepContext& ctx);
    static void ProjectLink(const Piece& c, int j, float alpha, const RopeStepContext& ctx);

    std::vector<float> rest_, acc_;
};

#pragma once
// RopeChainSolver: the distance constraints of one rope piece (see RopeSolver.h for the scheme).
// Each pass over a piece runs, in order:
//  1. A Gauss–Seidel sweep of the links (nonlinear XPBD projection, one link at a time). Robust
//     for any motion — a whipping end, links turning a lot within a substep.
//  2. A direct pass: the links form a tridiagonal system in their multipliers,
//       A_jj = n_j·(W_j + W_j+1)·n_j + α/h²,   A_j,j+1 = −n_j·W_j+1·n_j+1,   b_j = −C_j − α/h²·λ_j,
//     solved by the Thomas algorithm (Deul et al. 2018) — a Newton step of the whole chain, which
//     carries a load from one end to the other at once. W is a node's inverse mass: the folded
//     3x3 matrix for a particle pinned rigidly to a body, else the particle's mass augmented
//     across the adjacent links by their geometric stiffness |λ|/ℓ·(I − n·nᵀ) (Andrews, Erleben &
//     Ferguson 2017, "Geometric Stiffness for Real-time Constrained Multibody Dynamics"): without
//     it the linearised step treats a kink under high tension explicitly and flings the light
//     particle there across. The pass is skipped when it would move a node by more than a
//     quarter of a link (the linearisation no longer holds; the sweep has done its part).
//  3. Long-range attachments (Kim, Chentanez & Müller 2012): a particle is never farther from a
//     rigidly pinned end of its piece than its rest distance along the rope; and when both ends
//     are pinned, the ends are held within the piece's rest length of each other, through the
//     bodies' inverse masses — so a heavy load on a light rope is held at once, by one constraint.
// The tension of a link (RopeElement::tension) is its own multiplier plus the attachments that
// run across it (an attachment's force is carried by the links between its two ends).
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/rope/RopeBody.h"
#include "platform/rope/RopeElement.h"
#include "platform/rope/RopeParticles.h"
#include "platform/rope/RopeStepPin.h"

class RopeChainSolver {
public:
    struct Piece {
        const int* nodes = nullptr;          // count + 1 solver indices
        const RopeElement* links = nullptr;  // count links
        float* lambda = nullptr;             // this substep's link multipliers
        const float* previousLambda = nullptr;
        float* carried = nullptr;            // attachment multipliers running across each link (this substep)
        int count = 0;
        float compliance = 0.0f;
    };
    struct Options {
        bool sweep = true;
        bool direct = true;
        bool attachments = true;
    };

    // Folds each merged pin's particle onto its body point and refreshes its node inverse mass.
    static void SnapMergedPins(std::vector<RopeStepPin>& pins, RopeParticles& particles, RopeBodies& bodies, float h);
    // One pass over a piece; `first` and `last` say where the pass sits among the substep's passes
    // (the sweep runs on the first, the attachments on the last).
    void SolvePiece(const Piece& piece, const Options& options, bool first, bool last, RopeParticles& particles,
                    RopeBodies& bodies, std::vector<RopeStepPin>& pins, float h);

    // Passes skipped by the guard since construction (for tests and tuning).
    int SkippedDirectPasses() const { return skipped_; }

private:
    void Sweep(const Piece& piece, float alpha, RopeParticles& P, RopeBodies& B, std::vector<RopeStepPin>& pins, float h);
    void Direct(const Piece& piece, float alpha, RopeParticles& P, RopeBodies& B, std::vector<RopeStepPin>& pins, float h);
    void Attach(const Piece& piece, RopeParticles& P, RopeBodies& B, std::vector<RopeStepPin>& pins, float h);
    Vec3 NodeInverseMassTimes(int node, Vec3 v, const RopeParticles& P, const std::vector<RopeStepPin>& pins) const;
    void ApplyImpulse(int node, Vec3 impulse, RopeParticles& P, RopeBodies& B, std::vector<RopeStepPin>& pins,
                      float h) const;
    void Reserve(size_t links);

    std::vector<Vec3> normal_, move_, wa_, wb_;
    std::vector<float> stiffness_, constraint_, diag_, upper_, rhs_, cp_, dp_, delta_, rest_, acc_;
    int skipped_ = 0;
};

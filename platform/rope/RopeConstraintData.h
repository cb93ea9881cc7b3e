#pragma once
// RopeConstraintData: one rope's constraints as its solver keeps them (the hot data of a step):
// a distance constraint per element, grouped into pieces (runs of elements that share their
// particles), the chain nodes of each piece, the bending triples between consecutive links, and
// their multipliers and impulses. The Rope keeps the elements, the description a game edits; its
// solver rebuilds this from them whenever they change.
#include <vector>

#include "platform/rope/RopeElement.h"
#include "platform/rope/RopeParticles.h"

struct RopeConstraintData {
    struct Bend {
        int a, b, c;
    };

    std::vector<RopeElement> links;  // distance constraints, one per usable element
    std::vector<int> pieceStart;     // first link of each piece
    std::vector<int> nodes;          // chain nodes, piece after piece (piece k starts at pieceStart[k] + k)
    std::vector<float> linkLambda;   // this substep
    std::vector<float> linkCarried;  // attachments running across each link, this substep
    std::vector<float> linkImpulse;  // sum over the step, N·s
    std::vector<Bend> bends;
    std::vector<float> bendLambda;
    // After a tear the links start at their torn lengths and shrink back to the elements' rest
    // lengths over some steps (RopeSolver::RelaxTornLinks), so the halves don't spring back.
    bool relaxing = false;
    int easedLink = -1;       // the link whose rest length change is being eased in
    float easedDelta = 0.0f;  // how much of the change the solver has still to apply, metres
    float easedStep = 0.0f;   // how much of it this step applies
    float easedSpeed = 0.0f;  // m/s, signed: how fast the last step applied it (the next starts from there)

    // Rebuilds from the elements, leaving out those that name a particle the rope `owner` doesn't
    // have active, join a particle to itself, or have no finite rest length. Returns how many
    // were left out.
    int Build(const std::vector<RopeElement>& elements, const RopeParticles& particles, int owner);
    int PieceCount() const { return static_cast<int>(pieceStart.size()); }
    // Link range [first, end) of piece k.
    int PieceEnd(int k) const {
        return k + 1 < PieceCount() ? pieceStart[static_cast<size_t>(k) + 1] : static_cast<int>(links.size());
    }
    void CancelEase() {
        easedLink = -1;
        easedDelta = 0.0f;
        easedStep = 0.0f;
        easedSpeed = 0.0f;
    }
};

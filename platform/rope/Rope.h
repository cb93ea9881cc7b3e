#pragma once
// Rope: a physics rope. Built from its blueprint, it joins the RopeSolver whose object it is
// parented under — at once, inside SetParent: the particles exist in the solver and the index
// table and active count are valid before SetParent returns. The particles are simulated in world
// space; the rope object's transform only places the blueprint when the rope joins.
//
// Index table: solver indices of the rope's particles, the active ones first in rope order (entry
// 0 is the start, entry ActiveParticleCount() − 1 the end), then the pooled spares. Elements are
// the segments between consecutive particles; the distance and bending constraints are built from
// them (RebuildConstraintsFromElements), and the rope's own operations (tearing, the cursor)
// rebuild them as they go.
//
// Tearing at an element splits the rope into two pieces there: with a pooled particle available,
// it becomes the new end of the first piece (placed where the cut particle is); without one the
// element is dropped. Pins are not touched by tearing.
//
// Leaving a solver (the object disabled, re-parented away, destroyed) frees the particles and
// removes the pin batches, since they name solver indices that no longer belong to the rope;
// joining again builds the rope afresh from its blueprint.
#include <vector>

#include "platform/assets/Material.h"
#include "platform/core/Ref.h"
#include "platform/rope/RopeBlueprint.h"
#include "platform/rope/RopeElement.h"
#include "platform/rope/RopePinConstraints.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class RopeSolver;

class Rope : public Component {
public:
    static void Reflect(TypeBuilder<Rope>& type);

    RopeBlueprint blueprint;
    Material material;               // the rope's own copy; recolouring one rope changes no other
    float stretchCompliance = 0.0f;  // 1/N: strain − 1 = tension × this; 0 = inextensible
    float bendCompliance = 1.0f;     // m/N; larger is floppier (a rope hardly resists bending)

    // Assigns the blueprint (regenerating it if its path changed); a rope already in a solver is
    // rebuilt from it at once.
    void SetBlueprint(const RopeBlueprint& bp);
    Material& RendererMaterial() { return material; }

    RopeSolver* Solver() const;
    bool IsInSolver() const { return Solver() != nullptr; }
    const std::vector<int>& SolverIndices() const { return solverIndices_; }
    int ActiveParticleCount() const { return activeCount_; }
    int PooledParticleCount() const { return static_cast<int>(solverIndices_.size()) - activeCount_; }

    const std::vector<RopeElement>& Elements() const { return elements_; }
    // Editable; call RebuildConstraintsFromElements() after a change.
    std::vector<RopeElement>& Elements() { return elements_; }
    void RebuildConstraintsFromElements();

    // Along the particles now: the sum of the elements' current lengths (gaps between pieces
    // don't count). Metres.
    float CurrentLength() const;
    // Sum of the elements' rest lengths. Metres.
    float RestLength() const;
    // The rest length the rope pulls at this step: RestLength() less the part of a cursor change
    // its solver is still easing in. A rope's strain (current / this) is what its tension makes.
    float EasedRestLength() const;
    int PieceCount() const;
    struct PieceLength {
        float rest = 0.0f, current = 0.0f;  // metres
    };
    // Each piece's rest and current length, from the rope's start.
    std::vector<PieceLength> PieceLengths() const;
    bool IsTorn() const { return PieceCount() > 1; }
    // Splits the rope at this element; false (and nothing changes) for an index it doesn't have.
    bool Tear(int elementIndex);
    bool Tear(const RopeElement& element);

    RopePinConstraints& PinConstraints() { return pins_; }
    const RopePinConstraints& PinConstraints() const { return pins_; }

    // Cursor primitives (RopeCursor). Split element `e` by a pooled particle so that the first
    // part has rest length `firstRest` (and the rest the remainder); false when the pool is
    // empty. Merge elements e and e + 1 (they must share a particle), returning the freed
    // particle to the pool; false when they don't.
    bool SplitElement(int e, float firstRest);
    bool MergeElements(int e);
    // The rest length of element e was changed by `delta` since the last solver step (the cursor
    // does this): the solver eases the change in over the substeps rather than all in the first,
    // and never faster than its restLengthEaseSpeed (a larger change takes several steps), so
    // reeling a rope in doesn't jerk what hangs on it, however large the step.
    void EaseRestLengthChange(int e, float delta);

    // The id its solver knows it by (particle owners), -1 outside a solver.
    int SolverRopeId() const { return solverRopeId_; }
    // Called by a solver going away: the rope is outside any solver from now on.
    void DetachFromSolver();

    // The index-table entry holding this solver index, or -1.
    int EntryOf(int solverIndex) const;
    // The element length the blueprint spaced particles at (always > 0): the cursor keeps
    // elements near it.
    float NominalElementLength() const { return nominalElementLength_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnParentChanged() override;
    void DumpState(Json& out) const override;

private:
    void JoinSolverInParents();
    void Join(RopeSolver& solver);
    void Leave();

    Ref<RopeSolver> solver_;
    int solverRopeId_ = -1;
    std::vector<int> solverIndices_;
    int activeCount_ = 0;
    float nominalElementLength_ = 0.1f;
    std::vector<RopeElement> elements_;
    RopePinConstraints pins_;
};

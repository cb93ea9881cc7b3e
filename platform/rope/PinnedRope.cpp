/*
 * Makes a straight rope's blueprint, then sets filters and end pins on the rope built from it.
 * Blueprint comes first; the other two act on a rope that has joined its solver. Both must be
 * repeated after a rejoin, because Rope::Join rewrites the filters and Rope::DetachFromSolver
 * drops the pins.
 */
#include "platform/rope/PinnedRope.h"

#include "platform/rope/Rope.h"
#include "platform/rope/RopeSolver.h"

RopeBlueprint PinnedRope::Blueprint(Vec3 a, Vec3 b) const {
    RopeBlueprint blueprint(resolution, thickness, pooledParticles);
    blueprint.ClearPath();
    // For ends 4 units apart the tangents are 1 unit long.
    const Vec3 d = (b - a) * 0.25f;
    blueprint.AddControlPoint(a, -d, d, Vec3::Up(), particleMass, particleMass, 1.0f, controlPointFilter,
                              ColorRGBA::White(), "A");
    blueprint.AddControlPoint(b, -d, d, Vec3::Up(), particleMass, particleMass, 1.0f, controlPointFilter,
                              ColorRGBA::White(), "B");
    blueprint.FlushEvents();
    return blueprint;
}

void PinnedRope::WriteParticleFilters(const Rope& rope, RopeSolver& solver) const {
    for (int index : rope.SolverIndices()) solver.SetParticleFilter(index, particleFilter);
}

bool PinnedRope::Pin(Rope& rope, RopeCollider* start, RopeCollider* end) const {
    const std::vector<int>& indices = rope.SolverIndices();
    const int last = rope.ActiveParticleCount() - 1;
    // Checked before the old pins are removed, so a failure changes nothing.
    if (last < 1 || last >= static_cast<int>(indices.size())) return false;
    RopePinConstraints& pins = rope.PinConstraints();
    pins.RemoveAllBatches();
    RopePinBatch batch;
    if (start) {
        batch.AddConstraint(indices[0], start, startOffset, Quat::Identity(), linearCompliance, rotationalCompliance,
                            breakThreshold);
    }
    if (end) {
        batch.AddConstraint(indices[static_cast<size_t>(last)], end, endOffset, Quat::Identity(), linearCompliance,
                            rotationalCompliance, breakThreshold);
    }
    // Rope::DumpState reads pins only up to this count.
    batch.SetActiveConstraintCount(batch.ConstraintCount());
    pins.AddBatch(std::move(batch));
    return true;
}

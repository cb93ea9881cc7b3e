#pragma once
// RopePinBatch: a group of pin constraints, each holding one particle at a point of a
// RopeCollider's frame. Pins past `ActiveConstraintCount()` are kept but do not act; a pin that
// breaks (its force over the last step exceeded its threshold) is swapped past the active count.
//
// A particle is a point without orientation, so a pin's rest orientation and rotational
// compliance are kept with it (for a caller that reads them back) but hold nothing.
#include <limits>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"

class RopeCollider;

struct RopePin {
    int particle = -1;  // solver index
    Ref<RopeCollider> collider;
    Vec3 offset;  // in the collider object's local frame (scaled like it)
    Quat restOrientation;
    float linearCompliance = 0.0f;  // m/N; 0 holds rigidly
    float rotationalCompliance = 0.0f;
    float breakThreshold = std::numeric_limits<float>::infinity();  // N
    // Mean force over the last step, newtons (for the dump and for breaking).
    float force = 0.0f;
    // The pin has acted for a step. A rope first pinned off its pin points is settled onto them
    // at rest in that first step (see RopeSolver), so a pin made a little off doesn't yank.
    bool holding = false;
};

class RopePinBatch {
public:
    void AddConstraint(int particleSolverIndex, RopeCollider* collider, Vec3 offset, Quat restOrientation,
                       float linearCompliance, float rotationalCompliance, float breakThreshold);
    const std::vector<RopePin>& Constraints() const { return pins_; }
    std::vector<RopePin>& Constraints() { return pins_; }
    int ConstraintCount() const { return static_cast<int>(pins_.size()); }
    int ActiveConstraintCount() const { return activeCount_; }
    // Clamped to 0..ConstraintCount().
    void SetActiveConstraintCount(int count);
    void DeactivateConstraint(int index);

private:
    std::vector<RopePin> pins_;
    int activeCount_ = 0;
};

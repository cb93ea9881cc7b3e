/*
 * The pins that act form a prefix of the vector; these methods append pins or move the prefix's
 * boundary, and erase none.
 */
#include "platform/rope/RopePinBatch.h"

#include <algorithm>
#include <utility>

#include "platform/rope/RopeCollider.h"

// The new pin does not act until SetActiveConstraintCount takes it in.
void RopePinBatch::AddConstraint(int particleSolverIndex, RopeCollider* collider, Vec3 offset, Quat restOrientation,
                                 float linearCompliance, float rotationalCompliance, float breakThreshold) {
    RopePin pin;
    pin.particle = particleSolverIndex;
    pin.collider = Ref<RopeCollider>(collider);
    pin.offset = offset;
    pin.restOrientation = restOrientation;
    pin.linearCompliance = linearCompliance;
    pin.rotationalCompliance = rotationalCompliance;
    pin.breakThreshold = breakThreshold;
    pins_.push_back(std::move(pin));
}

void RopePinBatch::SetActiveConstraintCount(int count) { activeCount_ = std::clamp(count, 0, ConstraintCount()); }

void RopePinBatch::DeactivateConstraint(int index) {
    if (index < 0 || index >= activeCount_) return;
    // Changes indices: with 4 active, deactivating 1 exchanges pins 1 and 3 and leaves 3 active,
    // so deactivate several from the highest index down.
    std::swap(pins_[static_cast<size_t>(index)], pins_[static_cast<size_t>(activeCount_ - 1)]);
    --activeCount_;
}

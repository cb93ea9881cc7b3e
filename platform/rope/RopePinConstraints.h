#pragma once
// RopePinConstraints: a rope's own container of pin batches. The solver reads it at the start of
// every step, so a change acts from the next step.
#include <vector>

#include "platform/rope/RopePinBatch.h"

class RopePinConstraints {
public:
    void AddBatch(RopePinBatch batch) { batches_.push_back(std::move(batch)); }
    void RemoveAllBatches() { batches_.clear(); }
    // Every pin of every batch stops acting; the batches stay.
    void DeactivateAllConstraints() {
        for (RopePinBatch& b : batches_) b.SetActiveConstraintCount(0);
    }
    const std::vector<RopePinBatch>& Batches() const { return batches_; }
    std::vector<RopePinBatch>& Batches() { return batches_; }
    int ActiveConstraintCount() const {
        int n = 0;
        for (const RopePinBatch& b : batches_) n += b.ActiveConstraintCount();
        return n;
    }

private:
    std::vector<RopePinBatch> batches_;
};

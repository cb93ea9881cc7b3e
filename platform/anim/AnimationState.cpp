/*
 * Moves a playing state's clock by scaled frame time and runs the end callback once.
 */
#include "platform/anim/AnimationState.h"

bool AnimationState::PassedEnd() const {
    if (speed > 0.0f) return time >= endTime;
    if (speed < 0.0f) return time <= 0.0;
    return false;
}

bool AnimationState::HasEnded() const { return !playing || PassedEnd(); }

void AnimationState::Advance(float dt) {
    if (!playing) return;
    time += static_cast<double>(dt) * static_cast<double>(speed);
    if (!endReported_ && PassedEnd()) {
        // Set first, so an Advance made inside the callback can't report again.
        endReported_ = true;
        Callback cb = onEnd_;  // the callback may play another clip
        cb();
    }
}

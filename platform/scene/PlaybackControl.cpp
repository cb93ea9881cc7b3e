/*
 * Step adds to a countdown that BeginFrame spends by one per paused frame, keeping its answer in
 * frameRunsGame_ for the rest of that frame.
 */
#include "platform/scene/PlaybackControl.h"

#include <algorithm>
#include <limits>

void PlaybackControl::Step(int frames) {
    paused_ = true;
    frames = std::max(1, frames);
    // Comparing with the room left avoids signed overflow: the count stops at the int maximum
    // instead of wrapping.
    const int room = std::numeric_limits<int>::max() - stepsLeft_;
    stepsLeft_ = frames > room ? std::numeric_limits<int>::max() : stepsLeft_ + frames;
}

bool PlaybackControl::BeginFrame() {
    if (!paused_) {
        frameRunsGame_ = true;
    } else if (stepsLeft_ > 0) {
        --stepsLeft_;
        frameRunsGame_ = true;
    } else {
        frameRunsGame_ = false;
    }
    return frameRunsGame_;
}

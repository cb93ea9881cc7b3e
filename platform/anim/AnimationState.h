#pragma once
// AnimationState: one play of a clip — what AnimationPlayer::Play returns and callers keep.
//
//  - `time` runs from 0 at `speed` (seconds of clip per game second; negative plays backwards)
//    and is not wrapped: a looping clip's pose wraps, its time keeps growing.
//  - `endTime` is the clip's length unless a caller sets another.
//  - HasEnded(): no longer playing (replaced by another play or stopped), or the time has passed
//    the end in the direction of play (forward: time >= endTime; backward: time <= 0). While
//    speed is 0 it only ends by being stopped.
//  - The end callback runs once, on the frame the time first passes the end. Each Play starts
//    with no end callback; setting one replaces the one before.
#include <memory>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Delegate.h"

class AnimationState {
public:
    AnimationClipRef clip;
    double time = 0.0;
    float speed = 1.0f;
    double endTime = 0.0;
    bool playing = true;

    bool HasEnded() const;
    void SetEndCallback(Callback callback) { onEnd_ = std::move(callback); }
    const Callback& EndCallback() const { return onEnd_; }

    // Advances by dt game seconds and runs the end callback if the end was passed now.
    void Advance(float dt);

private:
    friend class AnimationPlayer;
    bool PassedEnd() const;
    Callback onEnd_;
    bool endReported_ = false;
};

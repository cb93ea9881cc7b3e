#pragma once
// FramePacer: the windowed loop's real frame times. Vsync paces a shown window; where there is
// none (the driver refused it) the pacer sleeps to the target rate so the loop doesn't spin.
// The times it measures go to Engine::RunFrame, whose FixedStepClock and maxDeltaTime cap the
// catch-up after a stall, and into the recording, so a replay sees the same times. This is the
// only wall clock in the program, and it never reaches the simulation except through dt.
#include <cstdint>

class FramePacer {
public:
    // `sleepToRate`: no vsync on a shown window.
    FramePacer(bool sleepToRate, float targetSeconds = 1.0f / 60.0f);
    // Seconds since the previous call (the first call: one target frame), kept within
    // [minSeconds, maxSeconds] so a recording holds only valid frame times. `idle`: sleep to
    // the target rate this frame even with vsync (a minimised window's swaps don't wait).
    float NextFrameTime(float minSeconds = 1e-4f, float maxSeconds = 1.0f, bool idle = false);

private:
    bool sleep_;
    float target_;
    uint64_t last_ = 0;
    uint64_t frequency_ = 1;
};

/*
 * Measures the time between calls with SDL's performance counter, sleeping first when the frame
 * came early and waiting is wanted.
 */
#include "platform/runtime/FramePacer.h"

#include <SDL.h>

#include <algorithm>

FramePacer::FramePacer(bool sleepToRate, float targetSeconds)
    : sleep_(sleepToRate),
      target_(targetSeconds),
      frequency_(std::max<uint64_t>(1, SDL_GetPerformanceFrequency())) {}

float FramePacer::NextFrameTime(float minSeconds, float maxSeconds, bool idle) {
    uint64_t now = SDL_GetPerformanceCounter();
    // Zero marks that no call has been made yet.
    if (last_ == 0) {
        last_ = now;
        return std::clamp(target_, minSeconds, maxSeconds);
    }
    double elapsed = static_cast<double>(now - last_) / static_cast<double>(frequency_);
#ifdef __EMSCRIPTEN__
    // The browser paces the frames, and a wait here would only block the page.
    const bool wait = false;
    (void)idle;
#else
    const bool wait = sleep_ || idle;
#endif
    if (wait && elapsed < target_) {
        // Whole milliseconds, rounded down: 6.7 ms left sleeps 6. The clock is read again so the
        // result includes the sleep.
        SDL_Delay(static_cast<Uint32>((target_ - elapsed) * 1000.0));
        now = SDL_GetPerformanceCounter();
        elapsed = static_cast<double>(now - last_) / static_cast<double>(frequency_);
    }
    // Keeps the unclamped time, so time cut off by the clamp isn't carried over.
    last_ = now;
    return std::clamp(static_cast<float>(elapsed), minSeconds, maxSeconds);
}

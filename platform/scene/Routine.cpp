/*
 * Suspending a routine records in its promise an absolute time or frame to wake at, which
 * RoutineScheduler later tests.
 */
#include "platform/scene/Routine.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/scene/RoutineScheduler.h"

void Routine::promise_type::unhandled_exception() {
    // Game code doesn't throw; a throwing routine is a programmer's mistake.
    Log::Error("a routine threw an exception; stopping");
    std::terminate();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = RoutineWait::Seconds;
    p.wakeTime = (p.scheduler ? p.scheduler->Now() : 0.0) + static_cast<double>(seconds);
}

void WaitForNextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = RoutineWait::NextFrame;
    // Suspended in frame 10, it wakes in frame 11, so no later pass of frame 10 resumes it.
    p.wakeFrame = (p.scheduler ? p.scheduler->Frame() : 0) + 1;
}

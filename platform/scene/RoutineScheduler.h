#pragma once
// RoutineScheduler: the scene's list of suspended routines, resumed in start order.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Routine.h"

class Component;
class GameTime;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const GameTime& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait; an empty handle if it finished right away.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;

    // Resumes routines whose game-time, next-frame or condition wait is over.
    void ResumeDue();
    // Resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();

    double Now() const;
    int64_t Frame() const;
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        RoutineHandle handle;
        Ref<Component> owner;
        Routine::Handle coroutine;
    };
    // Resumes one entry; false when it has finished (and was destroyed).
    bool Resume(Entry& e);
    void Sweep();
    bool IsDue(const Routine::promise_type& p, bool endOfFrame) const;
    void ResumeWhere(bool endOfFrame);

    const GameTime& time_;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    bool sweepNeeded_ = false;
    RoutineHandle running_;     // the routine being resumed now, if any
    bool stopRunning_ = false;  // it asked to be stopped: destroy it once it suspends
};

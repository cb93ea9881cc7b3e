/*
 * Keeps coroutine frames between waits and resumes them when their wait is over. Start runs a
 * routine at once and stores it only if it suspended; ResumeDue and ResumeEndOfFrame then share
 * one pass, ResumeWhere, which tests the wait the awaiter left in the promise. A stored entry
 * whose frame is destroyed stays as an empty slot until Sweep closes a pass, so indices hold while
 * routines run.
 */
#include "platform/scene/RoutineScheduler.h"

#include <algorithm>

#include "platform/scene/Component.h"
#include "platform/scene/GameTime.h"
#include "platform/scene/Scene.h"

namespace {
// Game time is a sum of frame times; a wait of exactly N frames' worth must not miss its frame
// by a rounding error.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) {
        if (e.coroutine) e.coroutine.destroy();
    }
}

double RoutineScheduler::Now() const { return time_.time; }
int64_t RoutineScheduler::Frame() const { return time_.frameCount; }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    h.promise().scheduler = this;
    Entry e{RoutineHandle{nextId_++}, Ref<Component>(&owner), h};
    // Not stored yet, so a routine that ends in its first run leaves no entry and the caller gets
    // id 0.
    if (!Resume(e)) return {};
    entries_.push_back(e);
    return e.handle;
}

bool RoutineScheduler::Resume(Entry& e) {
    // Cleared so that the wait just finished can't be taken for the next one.
    e.coroutine.promise().wait = RoutineWait::None;
    // Resumes nest, since a routine may call Start. Saving both values keeps a stop asked for by
    // the inner routine from ending the outer one.
    RoutineHandle outer = running_;
    bool outerStop = stopRunning_;
    running_ = e.handle;
    stopRunning_ = false;
    if (Component* owner = e.owner.Get()) {
        Scene::RunningScope scope(owner->GetScene(), *owner);
        e.coroutine.resume();
    } else {
        e.coroutine.resume();
    }
    bool stopped = stopRunning_;
    running_ = outer;
    stopRunning_ = outerStop;
    if (e.coroutine.done() || stopped) {
        e.coroutine.destroy();
        e.coroutine = {};
        return false;
    }
    return true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    if (handle == running_) {  // a routine can't destroy its own frame while it runs
        stopRunning_ = true;
        return;
    }
    for (Entry& e : entries_) {
        if (e.handle == handle && e.coroutine) {
            e.coroutine.destroy();
            e.coroutine = {};
            sweepNeeded_ = true;
        }
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (Entry& e : entries_) {
        if (e.coroutine && e.owner.Get() == &owner) {
            if (e.handle == running_) {
                stopRunning_ = true;
                continue;
            }
            e.coroutine.destroy();
            e.coroutine = {};
            sweepNeeded_ = true;
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return handle && std::any_of(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.handle == handle && e.coroutine; });
}

bool RoutineScheduler::IsDue(const Routine::promise_type& p, bool endOfFrame) const {
    switch (p.wait) {
        case RoutineWait::EndOfFrame: return endOfFrame;
        // A wake time of 1.5 counts as reached at 1.4999999995, because the tolerance lifts the
        // sum past 1.5.
        case RoutineWait::Seconds: return !endOfFrame && time_.time + kTimeTolerance >= p.wakeTime;
        case RoutineWait::NextFrame: return !endOfFrame && time_.frameCount >= p.wakeFrame;
        case RoutineWait::Until: return !endOfFrame && p.condition && p.condition();
        // The routine suspended on an awaiter that set no wait kind; it goes on at the next
        // ResumeDue.
        case RoutineWait::None: return !endOfFrame;
    }
    return false;
}

void RoutineScheduler::ResumeWhere(bool endOfFrame) {
    // Routines started while resuming are appended and first checked on the next pass.
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!entries_[i].coroutine) continue;
        if (!entries_[i].owner.IsAlive()) {
            entries_[i].coroutine.destroy();
            entries_[i].coroutine = {};
            sweepNeeded_ = true;
            continue;
        }
        if (!IsDue(entries_[i].coroutine.promise(), endOfFrame)) continue;
        Entry e = entries_[i];  // resuming may grow entries_
        if (!Resume(e)) sweepNeeded_ = true;
        // Resume clears the handle in the copy only; without writing it back the entry would keep
        // a handle to a destroyed frame.
        entries_[i].coroutine = e.coroutine;
    }
    Sweep();
}

void RoutineScheduler::ResumeDue() { ResumeWhere(false); }
void RoutineScheduler::ResumeEndOfFrame() { ResumeWhere(true); }

void RoutineScheduler::Sweep() {
    if (!sweepNeeded_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.coroutine; }),
                   entries_.end());
    sweepNeeded_ = false;
}

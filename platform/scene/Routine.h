#pragma once
// Routines: delayed actions written as C++20 coroutines, resumed on the main thread by the
// scene's scheduler.
//
//   Routine RopeGenerator::WaitBeforeCut() {
//       co_await WaitForSeconds{LevelData::Instance->ropeCutWaitTimeOnStretchedToLimit};
//       Cut();
//   }
//   cutRopeRoutine = StartRoutine(WaitBeforeCut());
//
// Starting a routine runs it at once up to its first wait. Waits: game seconds (scaled by
// Time.timeScale), the next frame, the end of the current frame, or until a condition holds.
// A routine dies with its component; StopRoutine cancels it by handle. Write routines as member
// functions: a coroutine lambda's captures die with the lambda object, not with the routine.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

class RoutineScheduler;

enum class RoutineWait { None, Seconds, NextFrame, EndOfFrame, Until };

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        RoutineWait wait = RoutineWait::None;
        double wakeTime = 0.0;
        int64_t wakeFrame = 0;
        std::function<bool()> condition;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    Handle Release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Identifies a started routine; empty (id 0) when none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = RoutineWait::EndOfFrame; }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = RoutineWait::Until;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

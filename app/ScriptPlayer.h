#pragma once
// ScriptPlayer: applies an input script's events at the start of their frames — touches and
// keys to the input state, `raise` to the bus, `call` through the reflection registry.
// An event that can't be carried out (an unknown object, a UI element that isn't there) throws
// ScriptError naming the script line.
#include <map>
#include <string>
#include <vector>

#include "platform/input/InputScript.h"

class Engine;
class InputState;

class ScriptPlayer {
public:
    explicit ScriptPlayer(const InputScript& script) : script_(script) {}

    // Checks what can be checked before the run starts (bus event names).
    void Validate() const;
    // This frame's pause, step and time-scale events: called before the frame runs.
    void ApplyPlayback(int64_t frame, Engine& engine) const;
    // The frame's other events, in its input phase.
    void Apply(int64_t frame, Engine& engine);
    // "file:line" of the event being applied now (what a `raise` line's event was raised by),
    // else empty.
    std::string Applying() const;

    // A device's own event (key, pointer, touch, axis) to the input state: the one way both a
    // script and the window's input backend feed it, so a recorded session replays exactly.
    static void ApplyDeviceEvent(const ScriptEvent& e, InputState& input);
    // A pause, step or time-scale event to the engine (a script's, or the designer's overlay's).
    static void ApplyPlaybackEvent(const ScriptEvent& e, Engine& engine);

private:
    void Tap(int64_t frame, Engine& engine, Vec2 position);
    [[noreturn]] void Fail(const ScriptEvent& e, const std::string& what) const;
    void Call(const ScriptEvent& e, Engine& engine) const;

    struct PendingRelease {
        int64_t frame;
        int touchId;
        Vec2 position;
    };
    // A finger moving along screen points, down at `start`, lifted at start + frames.
    struct ActiveDrag {
        int touchId;
        int64_t start, frames;
        std::vector<Vec2> points;
        std::vector<float> along;  // distance from the first point to each point
        Vec2 At(float fraction) const;
    };
    void StartDrag(int64_t frame, InputState& input, const ScriptEvent& e, std::vector<Vec2> points);
    void MoveDrags(int64_t frame, InputState& input);

    const InputScript& script_;
    std::vector<PendingRelease> releases_;
    std::vector<ActiveDrag> drags_;
    std::map<std::string, std::pair<int, Vec2>> pressed_;  // UI element -> touch id, position
    int nextTouchId_ = 1000;
    const ScriptEvent* applying_ = nullptr;
};

#pragma once
// InputScript: a JSON Lines file of input events, one a line, each applied at the start of its
// frame (frames count from 0 at the first frame of the first scene):
//
//   {"frame": 30, "dt": 0.016}                      recorded frame time (replays use it)
//   {"frame": 30, "key": "q"}                        key went down this frame
//   {"frame": 30, "keyDown": "w"}                    hold a key from here ...
//   {"frame": 90, "keyUp": "w"}                      ... to here (WASD and the arrows steer)
//   {"frame": 30, "pointer": [360, 400]}             pointer position only
//   {"frame": 30, "touch": {"id": 0, "phase": "began", "x": 360, "y": 400}}
//   {"frame": 30, "tap": [360, 400]}                 touch began here at 30, ended at 31
//   {"frame": 30, "tapWorld": [0, 0, 12]}            tap at the screen point of a world point
//   {"frame": 30, "click": "StartButton"}            tap at the centre of the named UI element
//   {"frame": 30, "drag": {"points": [[360, 400], [500, 700]], "frames": 30}}
//                      a finger down on the first point, moved along the points at an even
//                      pace, lifted on the last one `frames` frames later (a drag, a drawn path)
//   {"frame": 30, "dragWorld": {"points": [[0, 0, 12], [8, 0, 20]], "frames": 30}}
//                      the same through the screen points of world points (main camera)
//   {"frame": 30, "press": "RedButton"}              hold a UI element from here ...
//   {"frame": 90, "release": "RedButton"}            ... to here
//   {"frame": 30, "axis": [0.5, 1]}                  the controller's stick from this frame on
//   {"frame": 30, "raise": "LEVEL_CLEAR"}            raise a bus event
//   {"frame": 30, "call": {"object": "Canvas/Buttons", "component": "InGameUI",
//                          "method": "OnClickRopePullerBtn", "arg": "Red"}}
//   {"frame": 30, "pause": true}                     pause the game from this frame (false resumes)
//   {"frame": 30, "step": 1}                         run the game this many frames, then pause
//   {"frame": 30, "timeScale": 0.25}                 game time runs at this rate (0-10)
//   {"frame": 30, "focus": false}                    the window lost focus or was hidden (true: back)
//
// Lines whose first character (after blanks) is '#' or "//" are comments. Frames must not go
// back from one line to the next. A recording starts with a header line,
//   {"header": {"version": 1, "screen": [720, 1280], "scene": "Start", "levelNumber": 0}}
// (the format version, the screen, the first scene and the level number stored when it began);
// hand-written scripts need none.
//
// Parsing checks the whole format; a malformed line throws ScriptError with its line number.
// What the names refer to (objects, UI elements) is resolved when the event is applied.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/input/InputState.h"
#include "platform/scene/Json.h"

class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& message) : std::runtime_error(message) {}
};

struct ScriptEvent {
    enum class Kind {
        Dt,
        Key,
        KeyDown,
        KeyUp,
        Pointer,
        Touch,
        Tap,
        TapWorld,
        Drag,
        DragWorld,
        Click,
        Press,
        Release,
        Axis,
        Raise,
        Call,
        Pause,
        Step,
        TimeScale,
        Focus
    };

    Kind kind = Kind::Key;
    int64_t frame = 0;
    int line = 0;
    float dt = 0.0f;
    std::string text;  // key, UI element name, bus event name
    Vec2 position;     // pointer, touch, tap, axis
    Vec3 world;        // tapWorld
    // drag (screen points, z unused) and dragWorld: the points, and the frames from the finger
    // going down to its lifting
    std::vector<Vec3> points;
    int64_t frames = 0;
    int touchId = 0;
    TouchPhase phase = TouchPhase::Began;
    // call
    std::string object, component, method;
    std::optional<Json> arg;
    // pause, step, timeScale
    bool pause = true;
    int steps = 1;
    float timeScale = 1.0f;
    // focus
    bool focused = true;

    // Pause, step and time scale: applied before the frame starts, so they rule that frame.
    bool IsPlayback() const { return kind == Kind::Pause || kind == Kind::Step || kind == Kind::TimeScale; }
};

struct RecordingHeader {
    static constexpr int kVersion = 1;  // the format this program writes
    int version = kVersion;
    std::optional<Vec2> screen;
    std::string scene;
    std::optional<int32_t> levelNumber;
};

class InputScript {
public:
    // Throws ScriptError: "<file>:<line>: <what is wrong>".
    static InputScript Load(const std::string& path);
    static InputScript Parse(const std::string& text, const std::string& displayName);

    const std::string& Name() const { return name_; }
    // Events of this frame, in file order.
    std::vector<const ScriptEvent*> EventsAt(int64_t frame) const;
    // The recorded frame time of this frame, if any.
    std::optional<float> DtAt(int64_t frame) const;
    int64_t LastFrame() const { return lastFrame_; }
    const std::vector<ScriptEvent>& Events() const { return events_; }
    const std::optional<RecordingHeader>& Header() const { return header_; }

    // One event as a script line (recording).
    static Json ToJson(const ScriptEvent& e);
    static Json HeaderJson(const RecordingHeader& header);

private:
    std::string name_;
    std::optional<RecordingHeader> header_;
    std::vector<ScriptEvent> events_;  // in file order, which is frame order
    int64_t lastFrame_ = -1;
};

#pragma once
// Playthrough: one play of the game — an engine on a levels folder, its first scene, an optional
// input script applied frame by frame, and the outcome tracked. A run of the program (Session)
// plays one, windowed or headless; the solver plays many, one after another in each worker
// process.
//
// A frame's input, in the order it reaches the engine: the script's events, then `external`
// ones (a window's devices, the designer's overlay). Pause, step and time-scale events of both
// are applied before the frame starts, so they rule that frame; the rest in its input phase.
// onFrameInput sees exactly what was applied, so a recording of it replays the same calls.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/OutcomeTracker.h"
#include "app/ScriptPlayer.h"
#include "platform/core/Delegate.h"
#include "platform/runtime/Engine.h"

class ISettingsStore;
class IAnalyticsSink;

class Playthrough {
public:
    Playthrough(ProjectSettings project, std::string levelsDir, std::string displayDir, ISettingsStore& settings,
                IAnalyticsSink& analytics, std::optional<std::string> until = std::nullopt);
    ~Playthrough();
    Playthrough(const Playthrough&) = delete;
    Playthrough& operator=(const Playthrough&) = delete;

    Engine& GetEngine() { return engine_; }
    const Engine& GetEngine() const { return engine_; }
    Scene* ActiveScene() const { return engine_.ActiveScene(); }
    // The frame RunFrame runs next (frames count from 0).
    int64_t Frame() const { return engine_.Time().frameCount; }

    // Plays this script (kept by the caller) from the start; throws ScriptError on a bad bus
    // event name.
    void Play(const InputScript& script);
    // Loads the first scene; throws LoadError when it is missing or invalid.
    void Start(const std::string& firstScene);
    // The frame time the script recorded for the next frame, if any.
    std::optional<float> RecordedDt() const;
    void RunFrame(float dt, std::vector<ScriptEvent> external = {});

    const OutcomeTracker& Outcome() const { return outcome_; }
    // The scene's state dump with the ending that counts.
    Json Dump() const;

    std::function<void(int64_t frame, float dt, const std::vector<ScriptEvent>& applied)> onFrameInput;

private:
    Engine engine_;
    const InputScript* script_ = nullptr;
    std::optional<ScriptPlayer> player_;
    OutcomeTracker outcome_;
    Delegate<Scene&> onLoaded_;
    Delegate<EVENT_TYPE> onRaised_;
    std::vector<ScriptEvent> external_;  // this frame's, for the input phase
    float dt_ = 0;
};

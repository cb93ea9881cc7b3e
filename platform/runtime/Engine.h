#pragma once
// Engine: the root of a running game — project settings, the scene manager, the clock, input,
// services — and the frame loop. Scenes and components see it only as EngineServices; one
// engine runs at a time (EngineServices::Current()).
//
// Frame order (RunFrame):
//   input → pending OnStarts → fixed steps (each: OnFixedUpdate for all, then the scene systems
//   step — rigid bodies, then ropes — then physics events are delivered) → OnUpdate → routines
//   whose wait is over → OnLateUpdate → pre-render and render → end-of-frame routines →
//   deferred destroys and scene loads.
// A paused frame (PlaybackControl) runs input, the systems that answer while paused (the UI),
// OnPausedUpdate, pre-render with no game time, render, destroys and scene loads.
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/IAudioDevice.h"
#include "platform/core/Vec2.h"
#include "platform/input/InputState.h"
#include "platform/runtime/FixedStepClock.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/GameTime.h"
#include "platform/scene/PlaybackControl.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneManager.h"

class ISettingsStore;

// Where the last frame's wall-clock time went, in milliseconds (the overlay shows it; nothing in
// the simulation reads it).
struct FrameTimings {
    double total = 0;
    double fixedSteps = 0;  // OnFixedUpdate, rigid bodies, ropes and physics events
    double update = 0;      // OnStart, OnUpdate, routines, OnLateUpdate
    double render = 0;      // pre-render and drawing
    int steps = 0;
};

class IAnalyticsSink;
class Scene;

class Engine final : public EngineServices {
public:
    Engine(ProjectSettings project, std::string levelsDir, ISettingsStore& settings, IAnalyticsSink& analytics);
    ~Engine() override;

    const ProjectSettings& Project() const override { return project_; }
    SceneManager& Scenes() override { return scenes_; }
    Scene* ActiveScene() const { return scenes_.ActiveScene(); }
    GameTime& Time() override { return time_; }
    PlaybackControl& Playback() override { return playback_; }
    const GameTime& Time() const { return time_; }
    InputState& Input() override { return input_; }
    ISettingsStore& Settings() override { return settings_; }
    IAnalyticsSink& Analytics() override { return analytics_; }
    IAudioDevice& Audio() override { return *audio_; }
    // A silent device until a backend installs another (nullptr: silent).
    void SetAudioDevice(std::unique_ptr<IAudioDevice> device);

    Vec2 ScreenSize() const override { return screen_; }
    void SetScreenSize(Vec2 size) { screen_ = size; }

    // Runs one frame of `dt` real seconds. Throws LoadError when a scene it loads is invalid.
    void RunFrame(float dt);
    // The last whole frame's (while a frame runs, the one before it).
    const FrameTimings& LastFrameTimings() const { return timings_; }

    // Called in the input phase, after last frame's touches were retired: feed this frame's input.
    std::function<void()> onInput;
    // Called in the render phase with the active scene.
    std::function<void(Scene&)> onRender;

private:
    ProjectSettings project_;
    GameTime time_;
    PlaybackControl playback_;
    FrameTimings timings_;
    InputState input_;
    SceneManager scenes_;
    FixedStepClock clock_;
    ISettingsStore& settings_;
    IAnalyticsSink& analytics_;
    std::unique_ptr<IAudioDevice> audio_ = std::make_unique<SilentAudioDevice>();
    Vec2 screen_{720, 1280};
};

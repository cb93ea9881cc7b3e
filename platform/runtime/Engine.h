#pragma once
// Engine: the root of a running game — project settings, the scene manager, the clock, input,
// services — and the frame loop. One engine runs at a time; Engine::Current() is that one (the
// bus finds the loaded scene through it).
//
// Frame order (RunFrame):
//   input → pending OnStarts → fixed steps (each: OnFixedUpdate for all, then the scene systems
//   step — rigid bodies, then ropes — then physics events are delivered) → OnUpdate → routines
//   whose wait is over → OnLateUpdate → pre-render and render → end-of-frame routines →
//   deferred destroys and scene loads.
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/IAudioDevice.h"
#include "platform/core/Vec2.h"
#include "platform/input/InputState.h"
#include "platform/runtime/FixedStepClock.h"
#include "platform/runtime/GameTime.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneManager.h"

class ISettingsStore;
class IAnalyticsSink;
class Scene;

class Engine {
public:
    Engine(ProjectSettings project, std::string levelsDir, ISettingsStore& settings, IAnalyticsSink& analytics);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that is running, or nullptr.
    static Engine* Current();

    const ProjectSettings& Project() const { return project_; }
    SceneManager& Scenes() { return scenes_; }
    Scene* ActiveScene() const { return scenes_.ActiveScene(); }
    GameTime& Time() { return time_; }
    const GameTime& Time() const { return time_; }
    InputState& Input() { return input_; }
    ISettingsStore& Settings() { return settings_; }
    IAnalyticsSink& Analytics() { return analytics_; }
    // Where mixed sound goes; a silent device until a backend installs another (nullptr: silent).
    IAudioDevice& Audio() { return *audio_; }
    void SetAudioDevice(std::unique_ptr<IAudioDevice> device);

    // Screen size in pixels; cameras and the UI use it.
    Vec2 ScreenSize() const { return screen_; }
    void SetScreenSize(Vec2 size) { screen_ = size; }

    // Runs one frame of `dt` real seconds. Throws LoadError when a scene it loads is invalid.
    void RunFrame(float dt);

    // Called in the input phase, after last frame's touches were retired: feed this frame's input.
    std::function<void()> onInput;
    // Called in the render phase with the active scene.
    std::function<void(Scene&)> onRender;

private:
    ProjectSettings project_;
    GameTime time_;
    InputState input_;
    SceneManager scenes_;
    FixedStepClock clock_;
    ISettingsStore& settings_;
    IAnalyticsSink& analytics_;
    std::unique_ptr<IAudioDevice> audio_ = std::make_unique<SilentAudioDevice>();
    Vec2 screen_{720, 1280};
    Engine* previous_ = nullptr;
};

#pragma once
// EngineServices: what a running engine offers scenes and components — the project settings,
// the scene manager, game time and the pause, this frame's input, the settings store, the analytics sink, the
// audio device and the screen size. It is declared here, below every module that uses it, and
// implemented by the runtime's Engine, so no component depends on the frame loop. Types of
// higher modules are only named here: a component that uses one includes that module's header.
#include "platform/core/Vec2.h"

class IAnalyticsSink;
class IAudioDevice;
class ISettingsStore;
class InputState;
class SceneManager;
class GameTime;
class PlaybackControl;
struct ProjectSettings;

class EngineServices {
public:
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    // The engine that is running, or nullptr: the event bus finds the loaded scene through it.
    static EngineServices* Current();

    virtual const ProjectSettings& Project() const = 0;
    virtual SceneManager& Scenes() = 0;
    virtual GameTime& Time() = 0;
    // The pause and single step of the game (a pause button, losing the window's focus).
    virtual PlaybackControl& Playback() = 0;
    virtual InputState& Input() = 0;
    virtual ISettingsStore& Settings() = 0;
    virtual IAnalyticsSink& Analytics() = 0;
    // Where mixed sound goes (a silent device unless a backend installed one).
    virtual IAudioDevice& Audio() = 0;
    // Screen size in pixels; cameras and the UI use it.
    virtual Vec2 ScreenSize() const = 0;

protected:
    // The newest engine is the current one while it lives; the one before it returns after.
    EngineServices();
    virtual ~EngineServices();

private:
    EngineServices* previous_ = nullptr;
};

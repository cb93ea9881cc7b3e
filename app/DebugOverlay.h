#pragma once
// DebugOverlay: the level designer's overlay in the window, drawn with Dear ImGui over the game
// when the build has it (ROPEHAUL_IMGUI). Hidden until F1 (or --overlay). It shows the last
// frame's timings, pause / single step / time scale, the world point and object under the
// cursor, the game state, the bus's and the gameplay channels' events of the last seconds with who
// raised them, the debug
// drawing's categories, and the object tree, where each component's reflected fields can be
// changed live: a new value goes through the field's codec and the type's checks, exactly as a
// scene file's would, and one they refuse is put back and the reason shown.
//
// Pause, step and time scale are not applied here: they come back from TakePlaybackEvents as
// input events for the next frame, so the engine's one pause applies them and a recording
// replays them. Edits of fields are not recorded.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input/InputScript.h"

union SDL_Event;
class DebugDrawing;
class Engine;
class LiveReload;
class Window;
struct ScreenFit;

class DebugOverlay {
public:
    virtual ~DebugOverlay() = default;
    // The overlay on this window (its GL context current); null when the build has none or it
    // can't start.
    static std::unique_ptr<DebugOverlay> Create(Window& window);

    bool visible = false;
    // The session's live reload (shown, and switched on and off), if it has one.
    LiveReload* liveReload = nullptr;

    // Sees every window event first; true when the overlay takes it (a click or a key meant for
    // the overlay), so the game doesn't get it.
    virtual bool HandleEvent(const SDL_Event& event) = 0;
    // Draws the overlay into the window over the frame just rendered (when visible).
    virtual void Draw(Engine& engine, const ScreenFit& fit, DebugDrawing& debug) = 0;
    // The pause, step and time-scale events the overlay's controls asked for, for `frame`.
    virtual std::vector<ScriptEvent> TakePlaybackEvents(int64_t frame) = 0;
};

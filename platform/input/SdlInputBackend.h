#pragma once
// SdlInputBackend: SDL2's mouse, touch, keyboard and game-controller events as the engine's
// input events, one frame at a time. It produces the same events input scripts hold
// (ScriptEvent: touch with id and phase, key, pointer, axis), so a window session is fed to the
// engine, recorded and replayed through one path:
//
//  - the left mouse button is touch 0 (began, moved while held, ended); moving the mouse with
//    no button held moves the pointer only (a ghost preview follows it);
//  - SDL fingers are touches 1, 2, ... (the smallest free id; an id is reused only from the
//    frame after its finger lifted), several at once;
//  - a key going down (not auto-repeat) and coming up again are keyDown and keyUp events, named
//    as InputState expects: SDL's key name in lower case ("q", "space", "left", "return"...);
//    InputState turns the direction keys held into the direction when no stick is deflected;
//  - the game controller's left stick, with its dead zone applied, is the axis event (an event
//    only when it changes);
//  - F11 and Alt+Enter are the window's own (full screen on and off), and F1 to F10 the
//    designer's tools', never the game's keys (so they are not recorded either);
//  - losing the window's focus cancels the touches held and lets go of the keys held;
//  - a touch that begins and ends within one frame (a quick click or tap) ends on the next
//    frame, so the game always sees its Began frame, as with a script's "tap".
// Positions are screen pixels (origin bottom-left) through the window's ScreenFit. Several
// moves of one touch within a frame become one (the last position): InputState adds up the
// deltas, so the frame sees the same touch.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ScreenFit.h"
#include "platform/input/InputScript.h"

union SDL_Event;

class SdlInputBackend {
public:
    SdlInputBackend();  // opens the controllers already connected
    ~SdlInputBackend();
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    // Drains SDL's event queue: this frame's input events, in the order they happened.
    std::vector<ScriptEvent> Poll(int64_t frame, const ScreenFit& fit, uint32_t windowId);
    // The window was closed (or the program asked to quit).
    bool QuitRequested() const { return quit_; }
    // F11 or Alt+Enter was pressed since the last call: the window goes in or out of full screen.
    bool TakeFullscreenToggle() { return std::exchange(fullscreenToggle_, false); }
    // The function keys F1 to F10 pressed since the last call, by number, in order.
    std::vector<int> TakeToolKeys() { return std::exchange(toolKeys_, {}); }

    // Sees every SDL event before the game does; an event it returns true for is taken (the
    // designer's overlay takes the clicks and keys meant for it).
    std::function<bool(const SDL_Event&)> eventFilter;

    // Radial dead zone of the stick, as a fraction of full travel.
    static constexpr float kDeadZone = 0.2f;

private:
    struct Controller;
    void Handle(const SDL_Event& ev, const ScreenFit& fit, uint32_t windowId);
    void OnWindowEvent(uint8_t event);
    void OnMouse(const SDL_Event& ev, const ScreenFit& fit, uint32_t windowId);
    void OnFinger(const SDL_Event& ev, const ScreenFit& fit);
    void OnKey(const SDL_Event& ev);
    void OnController(const SDL_Event& ev);
    void Add(ScriptEvent e);
    void Touch(int id, TouchPhase phase, Vec2 position);
    int FingerId(int64_t sdlFinger, bool begin);
    void KeyEvent(ScriptEvent::Kind kind, std::string name);
    Vec2 Stick() const;

    std::vector<ScriptEvent> frameEvents_;
    std::vector<ScriptEvent> pendingEnds_;  // ends of touches that began this frame
    int64_t frame_ = 0;
    bool quit_ = false;
    bool fullscreenToggle_ = false;
    std::vector<int> toolKeys_;
    bool mouseDown_ = false;
    bool focused_ = true;
    std::map<int64_t, int> fingers_;                              // SDL finger id -> touch id
    std::set<int> releasedIds_;                                   // free again from the next frame
    std::set<std::string> held_;                                  // keys held
    std::map<int32_t, std::unique_ptr<Controller>> controllers_;  // by joystick instance id
    Vec2 stick_;
    Vec2 lastAxis_;
};

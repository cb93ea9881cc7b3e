#pragma once
// InputState: what the player did this frame — touches with phases, the pointer, keys that went
// down, the controller direction. Backends (the SDL window, input scripts) feed it in the input
// phase; components read it.
//
// Touch phases follow a real touch screen: a touch is Began on its first frame, Moved or
// Stationary while it lasts, Ended (or Canceled) on its last frame, and gone the frame after.
// The pointer follows the first touch and keeps its last position after the finger lifts.
//
// The direction (Axis) comes from the active device: a game controller's left stick while it is
// off its centre (the backend applies the dead zone), else the direction keys held — WASD or the
// arrows, x right minus left, y up (forward) minus down. A connected controller at rest leaves
// the keys in charge, so a player can use either without switching anything.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vec2.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

enum class InputDevice { Keyboard, Controller };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class InputState {
public:
    // Frame boundaries (called by the Engine).
    void BeginFrame();
    void EndInputPhase();

    // Feeding, during the input phase.
    void TouchBegan(int fingerId, Vec2 position);
    void TouchMoved(int fingerId, Vec2 position);
    void TouchStationary(int fingerId);
    void TouchEnded(int fingerId, Vec2 position);
    void TouchCanceled(int fingerId);
    void SetPointer(Vec2 position) { pointer_ = position; }
    void KeyDown(std::string_view key);
    void KeyUp(std::string_view key);
    // The controller's left stick (x: left/right, y: back/forward), kept until changed.
    void SetStick(Vec2 direction) { stick_ = direction; }
    // The window lost (false) or regained (true) focus, or was hidden or shown.
    void FocusChanged(bool focused) {
        if (!focused) focusLost_ = true;
    }

    // Reading.
    const std::vector<Touch>& Touches() const { return touches_; }
    const Touch* FindTouch(int fingerId) const;
    Vec2 PointerPosition() const { return pointer_; }
    bool GetKeyDown(std::string_view key) const;  // went down this frame
    bool GetKey(std::string_view key) const;      // is held
    // The active device and its two-axis direction (x: left/right, y: back/forward).
    InputDevice ActiveDevice() const;
    Vec2 Axis() const;
    // The window lost focus or was hidden this frame (the player looked away: pause).
    bool FocusLost() const { return focusLost_; }
    // The primary pointer (the first touch): went down this frame, is held, went up this frame.
    bool PointerDown() const;
    bool PointerHeld() const;
    bool PointerUp() const;

private:
    Touch* Find(int fingerId);
    std::vector<Touch> touches_;
    std::vector<std::string> keysDown_;
    std::vector<std::string> keysHeld_;
    Vec2 pointer_;
    Vec2 stick_;
    bool focusLost_ = false;
};

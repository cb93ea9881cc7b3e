/*
 * Keeps the state of touches, keys, pointer and stick across frames and answers questions about
 * the current one. The order is BeginFrame, then the feeding calls, then EndInputPhase, after
 * which readers see a settled frame. touches_ stays in order of arrival, and its first entry acts
 * as the pointer.
 */
#include "platform/input/InputState.h"

#include <algorithm>

void InputState::BeginFrame() {
    // Finished touches must go before the loop below, which would otherwise turn them back into
    // Stationary ones. Held keys, pointer and stick carry over.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    keysDown_.clear();
    focusLost_ = false;
}

void InputState::EndInputPhase() {
    // A touch that ended this frame is still listed, so its lifting point is kept. While a touch
    // exists, it overrides SetPointer.
    if (!touches_.empty()) pointer_ = touches_.front().position;
}

// The pointer returned is valid only until touches_ gains or loses an entry.
Touch* InputState::Find(int fingerId) {
    for (Touch& t : touches_) {
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

const Touch* InputState::FindTouch(int fingerId) const {
    for (const Touch& t : touches_) {
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

void InputState::TouchBegan(int fingerId, Vec2 position) {
    if (Touch* t = Find(fingerId)) {
        // The same finger again: a new press of a finger id still listed as ending.
        t->phase = TouchPhase::Began;
        t->deltaPosition = {};
        t->position = position;
        return;
    }
    touches_.push_back({fingerId, position, {}, TouchPhase::Began});
}

void InputState::TouchMoved(int fingerId, Vec2 position) {
    Touch* t = Find(fingerId);
    if (!t) {
        // A move from an unknown finger counts as its start.
        TouchBegan(fingerId, position);
        return;
    }
    // Deltas add up within a frame: moves from x 100 to 104 to 110 give 10. A touch that began
    // this frame stays Began.
    t->deltaPosition += position - t->position;
    t->position = position;
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void InputState::TouchStationary(int fingerId) {
    if (Touch* t = Find(fingerId); t && t->phase != TouchPhase::Began) t->phase = TouchPhase::Stationary;
}

void InputState::TouchEnded(int fingerId, Vec2 position) {
    Touch* t = Find(fingerId);
    if (!t) {
        // Listed as already ended, so readers still see the lift for one frame.
        touches_.push_back({fingerId, position, {}, TouchPhase::Ended});
        return;
    }
    t->deltaPosition += position - t->position;
    t->position = position;
    t->phase = TouchPhase::Ended;
}

void InputState::TouchCanceled(int fingerId) {
    if (Touch* t = Find(fingerId)) t->phase = TouchPhase::Canceled;
}

void InputState::KeyDown(std::string_view key) {
    keysDown_.emplace_back(key);
    // Held keys are listed once, however often KeyDown repeats.
    if (!GetKey(key)) keysHeld_.emplace_back(key);
}

// keysDown_ is left alone, so a key pressed and released within one frame still reads as down in
// GetKeyDown.
void InputState::KeyUp(std::string_view key) { std::erase(keysHeld_, std::string(key)); }

bool InputState::GetKeyDown(std::string_view key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

bool InputState::GetKey(std::string_view key) const {
    return std::find(keysHeld_.begin(), keysHeld_.end(), key) != keysHeld_.end();
}

// When the first touch goes, the next one becomes the pointer without a new Began, so this stays
// false for it.
bool InputState::PointerDown() const { return !touches_.empty() && touches_.front().phase == TouchPhase::Began; }

bool InputState::PointerHeld() const {
    if (touches_.empty()) return false;
    TouchPhase p = touches_.front().phase;
    return p != TouchPhase::Ended && p != TouchPhase::Canceled;
}

bool InputState::PointerUp() const {
    if (touches_.empty()) return false;
    TouchPhase p = touches_.front().phase;
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

InputDevice InputState::ActiveDevice() const {
    return stick_ == Vec2{} ? InputDevice::Keyboard : InputDevice::Controller;
}

Vec2 InputState::Axis() const {
    if (ActiveDevice() == InputDevice::Controller) return stick_;
    auto held = [&](const char* a, const char* b) { return GetKey(a) || GetKey(b) ? 1.0f : 0.0f; };
    // Opposite keys cancel to 0, and "right" with "d" still gives 1. Diagonals are not normalized:
    // "d" and "w" give (1, 1).
    return {held("right", "d") - held("left", "a"), held("up", "w") - held("down", "s")};
}

/*
 * Translates SDL events into per-frame ScriptEvents. Poll drives the work: it first adds the ends
 * held back from the last frame, then drains the queue through Handle, whose handlers update the
 * held state and queue events by way of Touch, KeyEvent and Add. The stick differs: its handler
 * only stores the raw deflection, and Poll turns the final value into at most one axis event.
 * Mouse, finger and key state lives across frames, so that a release is matched to a press
 * reported earlier.
 */
#include "platform/input/SdlInputBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

struct SdlInputBackend::Controller {
    SDL_GameController* handle = nullptr;
    // Closing happens here, so erasing or replacing a map entry is enough to give the handle back.
    ~Controller() {
        if (handle) SDL_GameControllerClose(handle);
    }
};

namespace {
std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // the bytes of a non-ASCII key name can be where char is signed.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Sint16 reaches -32768, which divides to slightly under -1, hence the clamp.
float StickValue(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }
}  // namespace

SdlInputBackend::SdlInputBackend() {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            auto owned = std::make_unique<Controller>();
            owned->handle = c;
            // Keyed by instance id, not by the loop's device index, because removal events carry
            // the instance id.
            controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = std::move(owned);
        }
    }
}

SdlInputBackend::~SdlInputBackend() {
    // Controllers must be closed while the subsystem is still up.
    controllers_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

void SdlInputBackend::Add(ScriptEvent e) {
    e.frame = frame_;
    using K = ScriptEvent::Kind;
    // Coalesce: a move right after a move of the same touch, a pointer after a pointer.
    if (!frameEvents_.empty()) {
        // Only the last event is looked at, so the order between different touches is kept: moves
        // of touch 1, touch 2 and touch 1 stay three events. A move right after Began is not
        // merged either, which keeps the starting position.
        ScriptEvent& last = frameEvents_.back();
        if (e.kind == K::Pointer && last.kind == K::Pointer) {
            last.position = e.position;
            return;
        }
        if (e.kind == K::Touch && last.kind == K::Touch && e.phase == TouchPhase::Moved &&
            last.phase == TouchPhase::Moved && last.touchId == e.touchId) {
            last.position = e.position;
            return;
        }
    }
    frameEvents_.push_back(std::move(e));
}

void SdlInputBackend::Touch(int id, TouchPhase phase, Vec2 position) {
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::Touch;
    e.touchId = id;
    e.phase = phase;
    e.position = position;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        // An end in the same frame as its Began is held back in pendingEnds_; the next Poll adds
        // it under the new frame's number.
        bool beganNow = std::any_of(frameEvents_.begin(), frameEvents_.end(), [&](const ScriptEvent& f) {
            return f.kind == ScriptEvent::Kind::Touch && f.touchId == id && f.phase == TouchPhase::Began;
        });
        if (beganNow) {
            pendingEnds_.push_back(std::move(e));
            return;
        }
    }
    Add(std::move(e));
}

int SdlInputBackend::FingerId(int64_t sdlFinger, bool begin) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!begin) return -1;
    // Ids in use and ids released this frame both count as taken: with 1 and 3 held and 2 just
    // released, a new finger gets 4.
    std::set<int> used = releasedIds_;
    for (auto& [finger, id] : fingers_) used.insert(id);
    int id = 1;
    while (used.count(id)) ++id;
    fingers_[sdlFinger] = id;
    return id;
}

Vec2 SdlInputBackend::Stick() const {
    float len = stick_.Length();
    if (len <= kDeadZone) return {};
    // Rescales the travel beyond the dead zone to 0..1, so output grows from zero at its edge
    // instead of jumping: a length of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. Lengths over 1, possible
    // on diagonals, are capped, and the direction is kept.
    float scaled = std::min(1.0f, (len - kDeadZone) / (1.0f - kDeadZone));
    return stick_ * (scaled / len);
}

void SdlInputBackend::KeyEvent(ScriptEvent::Kind kind, std::string name) {
    ScriptEvent e;
    e.kind = kind;
    e.text = std::move(name);
    Add(std::move(e));
}

std::vector<ScriptEvent> SdlInputBackend::Poll(int64_t frame, const ScreenFit& fit, uint32_t windowId) {
    frame_ = frame;
    frameEvents_.clear();
    releasedIds_.clear();
    // Last frame's quick touches end now; their ids stay taken until the next frame.
    for (ScriptEvent& e : pendingEnds_) {
        releasedIds_.insert(e.touchId);
        // Added before the queue is drained, so these ends come ahead of the new frame's events.
        Add(std::move(e));
    }
    pendingEnds_.clear();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (!eventFilter || !eventFilter(ev)) Handle(ev, fit, windowId);
    }
    Vec2 axis = Stick();
    if (!(axis == lastAxis_)) {
        lastAxis_ = axis;
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Axis;
        e.position = axis;
        Add(std::move(e));
    }
    return std::move(frameEvents_);
}

void SdlInputBackend::Handle(const SDL_Event& ev, const ScreenFit& fit, uint32_t windowId) {
    switch (ev.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (ev.window.windowID == windowId) OnWindowEvent(ev.window.event);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: OnMouse(ev, fit, windowId); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: OnFinger(ev, fit); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: OnKey(ev); break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION: OnController(ev); break;
        default: break;
    }
}

void SdlInputBackend::OnWindowEvent(uint8_t event) {
    if (event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
    // Looking away (another window, minimised, hidden) is an input like any other: recorded,
    // so a replay pauses where the session did. Once per time away.
    const bool away = event == SDL_WINDOWEVENT_FOCUS_LOST || event == SDL_WINDOWEVENT_HIDDEN ||
                      event == SDL_WINDOWEVENT_MINIMIZED;
    const bool back = event == SDL_WINDOWEVENT_FOCUS_GAINED || event == SDL_WINDOWEVENT_SHOWN ||
                      event == SDL_WINDOWEVENT_RESTORED;
    // Minimising can bring both a focus loss and a minimise event; the second finds focused_
    // already false and adds nothing.
    if (away != back && away == focused_) {
        focused_ = back;
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Focus;
        e.focused = back;
        Add(std::move(e));
    }
    if (event != SDL_WINDOWEVENT_FOCUS_LOST) return;
    if (mouseDown_) Touch(0, TouchPhase::Canceled, {});
    mouseDown_ = false;
    for (auto& [finger, id] : fingers_) {
        Touch(id, TouchPhase::Canceled, {});
        releasedIds_.insert(id);
    }
    // Motion and lift events still to come from these fingers then find no id and are dropped.
    fingers_.clear();
    for (const std::string& key : held_) KeyEvent(ScriptEvent::Kind::KeyUp, key);
    held_.clear();
}

void SdlInputBackend::OnMouse(const SDL_Event& ev, const ScreenFit& fit, uint32_t windowId) {
    auto toScreen = [&](int x, int y) { return fit.WindowToScreen({static_cast<float>(x), static_cast<float>(y)}); };
    if (ev.type == SDL_MOUSEMOTION) {
        if (ev.motion.which == SDL_TOUCH_MOUSEID || ev.motion.windowID != windowId) return;
        Vec2 p = toScreen(ev.motion.x, ev.motion.y);
        if (mouseDown_) {
            Touch(0, TouchPhase::Moved, p);
        } else {
            ScriptEvent e;
            e.kind = ScriptEvent::Kind::Pointer;
            e.position = p;
            Add(std::move(e));
        }
        return;
    }
    // Fingers come as their own events; only the left button is a touch.
    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
    if (ev.type == SDL_MOUSEBUTTONDOWN) {
        if (ev.button.windowID != windowId || mouseDown_) return;
        mouseDown_ = true;
        Touch(0, TouchPhase::Began, toScreen(ev.button.x, ev.button.y));
    } else if (mouseDown_) {
        // The window is not checked on release, so a button let up over another window still ends
        // the touch.
        mouseDown_ = false;
        Touch(0, TouchPhase::Ended, toScreen(ev.button.x, ev.button.y));
    }
}

void SdlInputBackend::OnFinger(const SDL_Event& ev, const ScreenFit& fit) {
    // Finger positions are fractions of the window.
    Vec2 p = fit.WindowToScreen({ev.tfinger.x * fit.window.x, ev.tfinger.y * fit.window.y});
    int id = FingerId(static_cast<int64_t>(ev.tfinger.fingerId), ev.type == SDL_FINGERDOWN);
    if (id < 0) return;  // a finger that began before the window had focus
    if (ev.type == SDL_FINGERDOWN) {
        Touch(id, TouchPhase::Began, p);
    } else if (ev.type == SDL_FINGERMOTION) {
        Touch(id, TouchPhase::Moved, p);
    } else {
        Touch(id, TouchPhase::Ended, p);
        fingers_.erase(static_cast<int64_t>(ev.tfinger.fingerId));
        releasedIds_.insert(id);
    }
}

void SdlInputBackend::OnKey(const SDL_Event& ev) {
    const SDL_Keycode sym = ev.key.keysym.sym;
    if (sym == SDLK_F11 || (sym == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT))) {
        if (ev.type == SDL_KEYDOWN && !ev.key.repeat) fullscreenToggle_ = true;
        return;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        if (ev.type == SDL_KEYDOWN && !ev.key.repeat) toolKeys_.push_back(static_cast<int>(sym - SDLK_F1) + 1);
        return;
    }
    std::string name = KeyName(ev.key.keysym.sym);
    if (ev.type == SDL_KEYUP) {
        // A key up without a recorded key down, such as one already let go by a focus loss, is
        // dropped.
        if (held_.erase(name)) KeyEvent(ScriptEvent::Kind::KeyUp, std::move(name));
        return;
    }
    if (ev.key.repeat || name.empty() || !held_.insert(name).second) return;
    KeyEvent(ScriptEvent::Kind::KeyDown, std::move(name));
}

void SdlInputBackend::OnController(const SDL_Event& ev) {
    if (ev.type == SDL_CONTROLLERDEVICEADDED) {
        // Here `which` is a device index, while on removal it is an instance id. A controller the
        // constructor already opened can be announced too; SDL counts opens, and replacing the map
        // entry closes the earlier one.
        if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
            auto owned = std::make_unique<Controller>();
            owned->handle = c;
            controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = std::move(owned);
        }
    } else if (ev.type == SDL_CONTROLLERDEVICEREMOVED) {
        controllers_.erase(ev.cdevice.which);
        // Without this a stick deflected at unplugging would stay so, since no further axis event
        // would bring it back to rest.
        if (controllers_.empty()) stick_ = {};
    } else {
        // Stick up is negative in SDL; forward is +y here.
        if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = StickValue(ev.caxis.value);
        if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -StickValue(ev.caxis.value);
    }
}

/*
 * Turns script events into touches, keys, bus events and method calls on the engine, in two passes
 * a frame: ApplyPlayback before it, Apply within it. Gestures that outlast a frame are kept as
 * state: pending releases for taps, active drags, and presses waiting for their release line.
 * Apply first advances or ends those gestures, then runs the frame's own events, so it has to be
 * called with rising frame numbers. Touches made up here take their ids from one shared counter.
 */
#include "app/ScriptPlayer.h"

#include "app/ScriptTargets.h"
#include "common/EventManager.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Component.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/Scene.h"
#include "platform/scene/ScenePathResolver.h"

namespace {
// Matches the exact enum name; `out` is left untouched when there is no match.
bool EventByName(const std::string& name, EVENT_TYPE& out) {
    for (const auto& [n, v] : EnumInfo<EVENT_TYPE>::Values()) {
        if (n == name) {
            out = v;
            return true;
        }
    }
    return false;
}
}  // namespace

// Never returns, so code after a failed check may dereference the optional, pointer or iterator it
// tested.
void ScriptPlayer::Fail(const ScriptEvent& e, const std::string& what) const {
    throw ScriptError(script_.Name() + ":" + std::to_string(e.line) + ": " + what);
}

// Objects and UI elements are not checked here: they are looked up in whatever scene is active
// when their event's frame comes.
void ScriptPlayer::Validate() const {
    for (const ScriptEvent& e : script_.Events()) {
        EVENT_TYPE type;
        if (e.kind == ScriptEvent::Kind::Raise && !EventByName(e.text, type)) {
            Fail(e, "unknown bus event \"" + e.text + "\" (TAPPED_START, LEVEL_CLEAR, GAME_OVER, TUTORIAL_HIDE)");
        }
    }
}

// A tap spans two frames: one at frame 10 goes down there and is lifted by Apply(11), before that
// frame's own events.
void ScriptPlayer::Tap(int64_t frame, Engine& engine, Vec2 position) {
    int id = nextTouchId_++;
    engine.Input().TouchBegan(id, position);
    releases_.push_back({frame + 1, id, position});
}

void ScriptPlayer::ApplyDeviceEvent(const ScriptEvent& e, InputState& input) {
    using K = ScriptEvent::Kind;
    switch (e.kind) {
        case K::Key:
            input.KeyDown(e.text);
            input.KeyUp(e.text);  // a key is a press: down this frame, not held
            break;
        case K::KeyDown: input.KeyDown(e.text); break;
        case K::KeyUp: input.KeyUp(e.text); break;
        case K::Pointer: input.SetPointer(e.position); break;
        case K::Touch:
            // The id comes from the event as it stands. Made-up touches count up from 1000, so
            // lower ids can't clash with them.
            switch (e.phase) {
                case TouchPhase::Began: input.TouchBegan(e.touchId, e.position); break;
                case TouchPhase::Moved: input.TouchMoved(e.touchId, e.position); break;
                case TouchPhase::Stationary: input.TouchStationary(e.touchId); break;
                case TouchPhase::Ended: input.TouchEnded(e.touchId, e.position); break;
                case TouchPhase::Canceled: input.TouchCanceled(e.touchId); break;
            }
            break;
        case K::Axis: input.SetStick(e.position); break;
        case K::Focus: input.FocusChanged(e.focused); break;
        default: break;
    }
}

void ScriptPlayer::ApplyPlaybackEvent(const ScriptEvent& e, Engine& engine) {
    using K = ScriptEvent::Kind;
    PlaybackControl& playback = engine.Playback();
    switch (e.kind) {
        case K::Pause:
            if (e.pause) {
                playback.Pause();
            } else {
                playback.Resume();
            }
            break;
        case K::Step: playback.Step(e.steps); break;
        case K::TimeScale: engine.Time().timeScale = e.timeScale; break;
        default: break;
    }
}

void ScriptPlayer::ApplyPlayback(int64_t frame, Engine& engine) const {
    for (const ScriptEvent* e : script_.EventsAt(frame)) {
        if (e->IsPlayback()) ApplyPlaybackEvent(*e, engine);
    }
}

// Measures the fraction along the path's length, so the finger keeps an even speed however the
// points are spaced. With points (0,0), (30,0), (30,10), `along` is 0, 30, 40; fraction 0.9 gives
// target 36, which is 0.6 into the second leg: (30,6).
Vec2 ScriptPlayer::ActiveDrag::At(float fraction) const {
    const float target = along.back() * fraction;
    for (size_t i = 1; i < points.size(); ++i) {
        if (along[i] >= target) {
            float leg = along[i] - along[i - 1];
            // When the first two points are equal and the target is 0, the division would be 0/0;
            // t = 1 takes the leg's end instead.
            float t = leg > 0.0f ? (target - along[i - 1]) / leg : 1.0f;
            return points[i - 1] + (points[i] - points[i - 1]) * t;
        }
    }
    // Reached when the drag has a single point, as the loop then has no leg to look at.
    return points.back();
}

// Needs at least one point. `along` gets one running distance per point, which At relies on to
// index both vectors together.
void ScriptPlayer::StartDrag(int64_t frame, InputState& input, const ScriptEvent& e, std::vector<Vec2> points) {
    ActiveDrag drag{nextTouchId_++, frame, e.frames, std::move(points), {}};
    drag.along.push_back(0.0f);
    for (size_t i = 1; i < drag.points.size(); ++i) {
        drag.along.push_back(drag.along.back() + (drag.points[i] - drag.points[i - 1]).Length());
    }
    input.TouchBegan(drag.touchId, drag.points.front());
    drags_.push_back(std::move(drag));
}

// A drag of 4 frames begun at frame 10 moves to 0.25, 0.5 and 0.75 of its path at frames 11 to 13
// and is lifted at frame 14. The lift itself carries the last point, with no move sent before it.
void ScriptPlayer::MoveDrags(int64_t frame, InputState& input) {
    for (auto it = drags_.begin(); it != drags_.end();) {
        int64_t done = frame - it->start;
        if (done >= it->frames) {
            input.TouchEnded(it->touchId, it->points.back());
            it = drags_.erase(it);
            continue;
        }
        if (done > 0) {
            input.TouchMoved(it->touchId, it->At(static_cast<float>(done) / static_cast<float>(it->frames)));
        }
        ++it;
    }
}

void ScriptPlayer::Apply(int64_t frame, Engine& engine) {
    InputState& input = engine.Input();
    for (auto it = releases_.begin(); it != releases_.end();) {
        // Compares with <= so that a release still happens if the frame count jumps past its
        // frame.
        if (it->frame <= frame) {
            input.TouchEnded(it->touchId, it->position);
            it = releases_.erase(it);
        } else {
            ++it;
        }
    }
    MoveDrags(frame, input);
    using K = ScriptEvent::Kind;
    for (const ScriptEvent* e : script_.EventsAt(frame)) {
        applying_ = e;
        // Fetched anew for each event, since an earlier `raise` or `call` in the same frame may
        // have changed the active scene.
        Scene* scene = engine.ActiveScene();
        switch (e->kind) {
            case K::Dt: break;
            case K::Key:
            case K::KeyDown:
            case K::KeyUp:
            case K::Pointer:
            case K::Touch:
            case K::Axis:
            case K::Focus: ApplyDeviceEvent(*e, input); break;
            case K::Tap: Tap(frame, engine, e->position); break;
            case K::TapWorld: {
                auto screen = scene ? WorldToScreenForScript(*scene, e->world) : std::nullopt;
                if (!screen) Fail(*e, "tapWorld: the scene has no main camera that sees this point");
                Tap(frame, engine, *screen);
                break;
            }
            case K::Drag: {
                std::vector<Vec2> points;
                for (Vec3 p : e->points) points.push_back({p.x, p.y});
                StartDrag(frame, input, *e, std::move(points));
                break;
            }
            case K::DragWorld: {
                std::vector<Vec2> points;
                // All points are projected now, so the drag keeps its screen path even if the
                // camera moves while it runs.
                for (Vec3 p : e->points) {
                    auto screen = scene ? WorldToScreenForScript(*scene, p) : std::nullopt;
                    if (!screen) Fail(*e, "dragWorld: the scene has no main camera that sees every point");
                    points.push_back(*screen);
                }
                StartDrag(frame, input, *e, std::move(points));
                break;
            }
            case K::Click:
            case K::Press: {
                auto center = scene ? UiElementCenterForScript(*scene, e->text) : std::nullopt;
                if (!center) Fail(*e, "no UI element \"" + e->text + "\" in the scene");
                if (e->kind == K::Click) {
                    Tap(frame, engine, *center);
                } else {
                    // Stays down until a release line with the same text, which lifts it at the
                    // position stored here, even if the element has moved since.
                    int id = nextTouchId_++;
                    input.TouchBegan(id, *center);
                    pressed_[e->text] = {id, *center};
                }
                break;
            }
            case K::Release: {
                auto it = pressed_.find(e->text);
                if (it == pressed_.end()) Fail(*e, "release of \"" + e->text + "\", which is not pressed");
                input.TouchEnded(it->second.first, it->second.second);
                pressed_.erase(it);
                break;
            }
            case K::Raise: {
                EVENT_TYPE type;
                // An unknown name is passed over here; Validate is the place that reports it.
                if (EventByName(e->text, type)) VORLA_COMMON::EventManager::TriggerEvent(type);
                break;
            }
            case K::Call: Call(*e, engine); break;
            case K::Pause:
            case K::Step:
            case K::TimeScale: break;  // ApplyPlayback, before the frame
        }
    }
    applying_ = nullptr;
}

std::string ScriptPlayer::Applying() const {
    return applying_ ? script_.Name() + ":" + std::to_string(applying_->line) : std::string();
}

// Finds the object, then the component, then the method, each failure naming the script line. The
// call runs at once, within the script event's turn.
void ScriptPlayer::Call(const ScriptEvent& e, Engine& engine) const {
    Scene* scene = engine.ActiveScene();
    SceneObject* obj = scene ? scene->FindObject(e.object) : nullptr;
    if (!obj) Fail(e, "call: no object \"" + e.object + "\" in the scene");
    const TypeInfo* type = TypeRegistry::Get().Find(e.component);
    if (!type) Fail(e, "call: unknown component type \"" + e.component + "\"");
    Component* target = nullptr;
    for (const auto& c : obj->Components()) {
        // Takes the first component that is an instance of the named type, so a base type's name
        // can pick a derived component.
        if (type->isInstance(*c)) {
            target = c.get();
            break;
        }
    }
    if (!target) Fail(e, "call: \"" + e.object + "\" has no " + e.component);
    ReadContext ctx{script_.Name() + ":" + std::to_string(e.line), "/call", nullptr, &engine.Project()};
    ScenePathResolver refs(*scene);
    ctx.refs = &refs;
    const Json* arg = e.arg ? &*e.arg : nullptr;
    try {
        // Resolved on the component's actual type, which may be more derived than the one the
        // script named.
        const MethodInfo& method = target->Type().ResolveMethod(e.method, arg, ctx);
        std::shared_ptr<const BoundCall> call = method.bind(arg, arg ? ctx.Child("arg") : ctx);
        // Marks the target as running in this scene for the length of the call, and ends with the
        // block even if the method throws.
        Scene::RunningScope running(*scene, *target);
        call->Invoke(*target);
    } catch (const LoadError& error) {
        // Errors from resolving, binding or the method itself leave as ScriptError; Session::Step
        // reads a LoadError as a level that didn't load.
        throw ScriptError(error.what());
    }
}

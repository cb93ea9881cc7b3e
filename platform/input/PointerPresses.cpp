/*
 * Turns the pointer's state into hook calls in the input phase: a ray cast refreshes the hovered
 * collider, then a press, hold or release goes to the object's components. The pressed object is
 * remembered between frames, so holds and releases don't depend on what is hovered.
 */
#include "platform/input/PointerPresses.h"

#include <vector>

#include "platform/input/InputState.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Camera.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/Scene.h"

namespace {
// The object is tested once but each component just before its hook, so a hook that disables a
// later component silences it.
template <class Hook>
void Send(SceneObject& object, Hook hook) {
    if (!object.ActiveInHierarchy()) return;
    object.ForEachComponent([&](Component& c) {
        if (c.IsActiveAndEnabled()) hook(c);
    });
}
}  // namespace

SceneObject* PointerPresses::Pressed() const { return pressed_.Get(); }

Collider* PointerPresses::Hovered() const { return hovered_.Get(); }

void PointerPresses::OnInput() {
    const InputState& input = scene_.GetEngine().Input();
    hovered_.Reset();
    if (Camera* camera = Camera::Main(scene_)) {
        if (PhysicsWorld* world = scene_.FindSystem<PhysicsWorld>()) {
            Ray ray = camera->ScreenPointToRay(input.PointerPosition());
            if (auto hit = world->Raycast(ray, camera->farClipPlane - camera->nearClipPlane)) hovered_ = hit->collider;
        }
    }

    if (input.PointerDown()) {
        // A press that never saw its release (the touch vanished) ends before the new one.
        if (SceneObject* previous = pressed_.Get()) Send(*previous, [](Component& c) { ComponentHooks::PointerUp(c); });
        pressed_.Reset();
        if (Collider* under = hovered_.Get()) {
            // Set before the hooks run, so that a component handling the press already finds this
            // object in Pressed().
            pressed_ = &under->Object();
            Send(under->Object(), [](Component& c) { ComponentHooks::PointerDown(c); });
        }
    } else if (input.PointerHeld()) {
        if (SceneObject* held = pressed_.Get()) Send(*held, [](Component& c) { ComponentHooks::PointerHeld(c); });
    } else if (!pressed_.IsEmpty()) {
        // The object may no longer resolve, in which case no hook runs, but the reference is still
        // emptied to end the press.
        if (SceneObject* released = pressed_.Get()) Send(*released, [](Component& c) { ComponentHooks::PointerUp(c); });
        pressed_.Reset();
    }
}

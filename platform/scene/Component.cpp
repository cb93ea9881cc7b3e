/*
 * Forwards a component's requests to its object's scene and engine, and wraps event hooks so the
 * scene knows which component is running. Everything is reached through object_, which starts null
 * and isn't checked here, so these methods need a component already attached to an object. Code
 * that delivers events should go through ComponentHooks, since calling a hook directly would skip
 * the running mark.
 */
#include "platform/scene/Component.h"

#include "platform/scene/EngineServices.h"
#include "platform/scene/Scene.h"

Transform& Component::GetTransform() const { return object_->GetTransform(); }
Scene& Component::GetScene() const { return object_->GetScene(); }
EngineServices& Component::GetEngine() const { return object_->GetScene().GetEngine(); }
const TypeInfo& Component::Type() const { return *type_; }

// The scene makes the change rather than this method, because enabling also involves hooks,
// subscriptions and the update list.
void Component::SetEnabled(bool enabled) { object_->GetScene().SetComponentEnabled(*this, enabled); }

bool Component::IsActiveAndEnabled() const {
    // A destroyed component reports false even if its own flag and its object are still active.
    return enabled_ && lifecycle_ != Lifecycle::Destroyed && object_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetScene().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    GetScene().Routines().Stop(handle);
    // Clearing the caller's handle keeps it from naming the stopped routine; copies held elsewhere
    // are not cleared.
    handle = {};
}

bool Component::IsRoutineRunning(RoutineHandle handle) const { return GetScene().Routines().IsRunning(handle); }

GameTime& Component::Time() const { return GetEngine().Time(); }
InputState& Component::Input() const { return GetEngine().Input(); }

// Each hook runs with its component marked as the one running (Scene::RunningComponent).
void ComponentHooks::Contact(Component& c, const ::Contact& contact) {
    // The scope must be a named local: a temporary would end before the hook is called.
    Scene::RunningScope running(c.GetScene(), c);
    c.OnContact(contact);
}
void ComponentHooks::TriggerEnter(Component& c, Collider& other) {
    Scene::RunningScope running(c.GetScene(), c);
    c.OnTriggerEnter(other);
}
void ComponentHooks::TriggerStay(Component& c, Collider& other) {
    Scene::RunningScope running(c.GetScene(), c);
    c.OnTriggerStay(other);
}
void ComponentHooks::TriggerExit(Component& c, Collider& other) {
    Scene::RunningScope running(c.GetScene(), c);
    c.OnTriggerExit(other);
}
void ComponentHooks::PointerDown(Component& c) {
    Scene::RunningScope running(c.GetScene(), c);
    c.OnPointerDown();
}
void ComponentHooks::PointerHeld(Component& c) {
    Scene::RunningScope running(c.GetScene(), c);
    c.OnPointerHeld();
}
void ComponentHooks::PointerUp(Component& c) {
    Scene::RunningScope running(c.GetScene(), c);
    c.OnPointerUp();
}
void ComponentHooks::ParentChanged(Component& c) {
    Scene::RunningScope running(c.GetScene(), c);
    c.OnParentChanged();
}

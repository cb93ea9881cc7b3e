#pragma once
// Component: behaviour attached to a SceneObject. The engine calls the hooks below, and only the
// engine; each has rules a component can rely on.
//
//  OnCreate     once, when the object is first active in the scene (at load: component by
//               component in file order, each OnCreate directly followed by its OnEnable).
//               Managers store their static Instance here; listeners build their callbacks.
//  OnEnable     each time the component becomes active and enabled. Subscribe here.
//  OnStart      once, before the component's first OnUpdate/OnFixedUpdate (at load: after every
//               component of the scene has had OnCreate and OnEnable).
//  OnFixedUpdate  every physics step, before the rigid bodies and ropes step.
//  OnUpdate     every frame. OnLateUpdate: every frame, after every OnUpdate and the routines.
//  OnPausedUpdate  every frame while the engine is paused, instead of every other frame hook:
//               game time stands still; read input and answer it (a key that resumes).
//  OnDisable    each time it stops being active and enabled, and before OnDestroy.
//               Remove exactly the subscriptions OnEnable made.
//  OnDestroy    once, when the object or component is destroyed or its scene unloaded.
//  OnContact, OnTriggerEnter/Stay/Exit  after each physics step, in a deterministic order.
//  OnPointerDown/Held/Up  a press on this object's collider, each frame it is held, the release.
//  OnParentChanged  the object's parent changed (SetParent).
//
// Creating or destroying objects from a hook is allowed: creation takes effect at once, but
// Destroy and scene loads are deferred to the end of the frame, so nothing walked is freed.
#include <string>

#include "platform/core/Delegate.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscriptions.h"
#include "platform/scene/GameTime.h"
#include "platform/scene/Json.h"
#include "platform/scene/Routine.h"

class Collider;
class EngineServices;
class InputState;
class Scene;
class SceneObject;
class Transform;
struct Contact;
struct TypeInfo;

class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    EngineServices& GetEngine() const;
    const TypeInfo& Type() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // The object is active in the hierarchy and the component enabled.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    bool IsRoutineRunning(RoutineHandle handle) const;

    GameTime& Time() const;
    InputState& Input() const;

    // Engine components add what they observe (a body's velocity, a rope's lengths) to the dump.
    virtual void DumpState(Json& out) const { (void)out; }

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFixedUpdate() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnPausedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnContact(const Contact& contact) { (void)contact; }
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnPointerDown() {}
    virtual void OnPointerHeld() {}
    virtual void OnPointerUp() {}
    virtual void OnParentChanged() {}

    // What a listener subscribes to while it is active and enabled: add each subscription once,
    // in OnCreate; the scene subscribes them all just before OnEnable and removes exactly the same
    // ones just after OnDisable, in list order (which is the order listeners run in).
    Subscriptions subscriptions_;

private:
    friend class Scene;
    friend class ComponentHooks;

    // Where the component is in its life, kept by its Scene:
    //   New --OnCreate--> Disabled --OnEnable--> Waiting --OnStart--> Running
    //   Waiting --OnDisable--> Disabled;  Running --OnDisable--> Stopped --OnEnable--> Running
    //   any state --(OnDisable if enabled, OnDestroy if created)--> Destroyed
    enum class Lifecycle : uint8_t { New, Disabled, Waiting, Running, Stopped, Destroyed };
    bool IsCreated() const { return lifecycle_ != Lifecycle::New && lifecycle_ != Lifecycle::Destroyed; }
    bool IsEnableCalled() const { return lifecycle_ == Lifecycle::Waiting || lifecycle_ == Lifecycle::Running; }
    bool IsStarted() const { return lifecycle_ == Lifecycle::Running || lifecycle_ == Lifecycle::Stopped; }

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    Lifecycle lifecycle_ = Lifecycle::New;
    bool destroyPending_ = false;  // Destroy was asked; it happens at the end of the frame
    size_t updateSlot_ = 0;        // index in the scene's update list while enabled
};

// The engine's side door to the protected hooks: physics, input and UI deliver their events
// through it.
class ComponentHooks {
public:
    static void Contact(Component& c, const ::Contact& contact);
    static void TriggerEnter(Component& c, Collider& other);
    static void TriggerStay(Component& c, Collider& other);
    static void TriggerExit(Component& c, Collider& other);
    static void PointerDown(Component& c);
    static void PointerHeld(Component& c);
    static void PointerUp(Component& c);
    static void ParentChanged(Component& c);
    static bool IsStarted(const Component& c) { return c.IsStarted(); }
};

#include "platform/scene/SceneObject.h"

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

template <class Hook>
void SceneObject::ForEachComponent(Hook hook) const {
    std::vector<Ref<Component>> snapshot;
    snapshot.reserve(components_.size());
    for (const auto& c : components_) snapshot.emplace_back(c.get());
    for (const Ref<Component>& ref : snapshot) {
        if (Component* c = ref.Get()) hook(*c);
    }
}

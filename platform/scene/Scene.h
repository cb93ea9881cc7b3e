#pragma once
// Scene: owns its objects, its templates, its systems and its routines, and runs the lifecycle
// of its components (see Component.h for the hook rules).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/RoutineScheduler.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneSystem.h"
#include "platform/scene/TemplateRef.h"

class EngineServices;

class Scene {
public:
    Scene(EngineServices& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    EngineServices& GetEngine() const { return engine_; }
    RoutineScheduler& Routines() { return routines_; }

    // A new, active, empty object at the origin (under `parent` when given).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Copies a template (or any object) with its whole hierarchy and its components' fields.
    // References into the copied hierarchy point at the copies; others are kept. The copy's
    // components get OnCreate and OnEnable before this returns, OnStart before their first update.
    SceneObject* Instantiate(const TemplateRef& source);
    SceneObject* Instantiate(const TemplateRef& source, Vec3 position, Quat rotation);
    SceneObject* Instantiate(SceneObject& source);
    // Deferred to the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);

    // Roots in order; each object's children in order.
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    const std::vector<SceneObject*>& TemplateRoots() const { return templateRoots_; }
    // Every object, depth-first in hierarchy order.
    std::vector<SceneObject*> AllObjects(bool includeInactive = true) const;

    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (SceneObject* o : AllObjects(includeInactive)) {
            for (T* c : o->GetComponents<T>()) {
                if (includeInactive || c->Enabled()) out.push_back(c);
            }
        }
        return out;
    }
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        for (SceneObject* o : AllObjects(includeInactive)) {
            for (T* c : o->GetComponents<T>()) {
                if (includeInactive || c->Enabled()) return c;
            }
        }
        return nullptr;
    }
    // By path "Parent/Child" from a root; a bare name also matches the first object so named.
    SceneObject* FindObject(std::string_view pathOrName) const;
    // The first active object with this tag.
    SceneObject* FindWithTag(std::string_view tag) const;

    template <class S>
    S& System() {
        if (S* s = FindSystem<S>()) return *s;
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        InsertSystem(std::move(owned));
        return ref;
    }
    template <class S>
    S* FindSystem() const {
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<S*>(s.get())) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<SceneSystem>>& Systems() const { return systems_; }
    // Calls fn for each system in order; systems created meanwhile join from the next call.
    template <class Fn>
    void ForEachSystem(Fn fn) {
        std::vector<SceneSystem*> snapshot;
        snapshot.reserve(systems_.size());
        for (const auto& s : systems_) snapshot.push_back(s.get());
        for (SceneSystem* s : snapshot) fn(*s);
    }

    // The component whose code the engine runs now — a hook, a routine, a UI binding, a
    // script's call — or null. The designer's tools name it as the raiser of an event.
    Component* RunningComponent() const { return running_; }
    // Marks `c` as running for the scope's life; scopes nest.
    class RunningScope {
    public:
        RunningScope(Scene& scene, Component& c) : scene_(scene), previous_(scene.running_) { scene.running_ = &c; }
        ~RunningScope() { scene_.running_ = previous_; }
        RunningScope(const RunningScope&) = delete;
        RunningScope& operator=(const RunningScope&) = delete;

    private:
        Scene& scene_;
        Component* previous_;
    };

    // Frame phases, called by the Engine in the documented order.
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunPausedUpdate();
    void FlushDestroys();
    // Unload: OnDisable then OnDestroy for every component, then everything is freed.
    void Unload();
    // Unload() is running: hooks that would reach other components (a trigger's exit when its
    // collider is switched off) stay quiet, since the whole scene is going away.
    bool IsUnloading() const { return unloading_; }

    // Used by the scene-file loader: objects and components created between BeginLoad and
    // FinishLoad get their hooks in FinishLoad, component by component in creation order.
    void BeginLoad();
    void FinishLoad();
    SceneObject& CreatePrototype(std::string name, SceneObject* parent);

    // Used by SceneObject, Component and Transform.
    Component* AddComponent(SceneObject& object, const TypeInfo& type);
    void SetObjectActive(SceneObject& object, bool active);
    void SetComponentEnabled(Component& component, bool enabled);
    void Reparent(SceneObject& object, SceneObject* parent);
    // Moves a root object to this place among the roots (file order for the loader).
    void MoveRoot(SceneObject& object, size_t index);

private:
    void InsertSystem(std::unique_ptr<SceneSystem> system);
    void Awaken(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void DestroyHooks(Component& c);
    void ActivateSubtree(SceneObject& root);
    void DeactivateSubtree(SceneObject& root);
    void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const;
    SceneObject* Clone(SceneObject& source, Vec3* position, Quat* rotation);
    template <class Hook>
    void ForEachUpdatable(Hook hook);
    void CompactUpdatables();

    EngineServices& engine_;
    std::string name_;
    int buildIndex_;
    RoutineScheduler routines_;

    std::vector<std::unique_ptr<SceneObject>> objects_;     // owned, in creation order
    std::vector<SceneObject*> roots_;                       // hierarchy order
    std::vector<std::unique_ptr<SceneObject>> prototypes_;  // template objects
    std::vector<SceneObject*> templateRoots_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;

    std::vector<Component*> updatables_;  // active and enabled, in enable order; null = removed
    bool updatablesDirty_ = false;
    int iterating_ = 0;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<SceneObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<Component*> loadingComponents_;
    bool loading_ = false;
    bool unloading_ = false;
    Component* running_ = nullptr;
};

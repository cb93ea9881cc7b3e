#pragma once
// SceneObject: a named, tagged object with a Transform and an ordered list of components.
// Scenes own objects; everything else holds Ref<SceneObject>.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Transform.h"

class Component;
class Scene;
struct TypeInfo;

class SceneObject final : public EngineObject {
public:
    static constexpr int kLayerCount = 32;

    std::string name;
    std::string tag = "Untagged";

    SceneObject(Scene& scene, std::string objectName);
    ~SceneObject() override;

    Scene& GetScene() const { return scene_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    SceneObject* Parent() const;

    int Layer() const { return layer_; }
    void SetLayer(int layer);
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    // Activation runs OnCreate (first time) and OnEnable on the subtree's components; deactivation
    // runs OnDisable. Both take effect at once.
    void SetActive(bool active);

    // A template's objects are kept outside the scene: never active, never updated.
    bool IsPrototype() const { return prototype_; }
    // Destroy() was called; the object goes away at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

    // "Parent/Child" from the root, by names.
    std::string Path() const;

    // Adds a component; OnCreate and OnEnable run at once when the object is active, and
    // OnStart before the component's first update.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(TypeOf<T>()));
    }
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // This object first, then its descendants depth-first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.Children()) {
            if (T* t = child->Object().template GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->Parent()) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Calls hook(component) for each component the object has when the call begins, in order,
    // skipping any destroyed on the way. The walk is over a snapshot, so a hook may add
    // components or change what is active (defined in Component.h).
    template <class Hook>
    void ForEachComponent(Hook hook) const;

private:
    friend class Scene;
    template <class T>
    static const TypeInfo& TypeOf();

    Scene& scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool prototype_ = false;
    bool destroyPending_ = false;
};

#include "platform/scene/TypeRegistry.h"

template <class T>
const TypeInfo& SceneObject::TypeOf() {
    return TypeRegistry::Get().Of<T>();
}

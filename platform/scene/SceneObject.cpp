/*
 * Answers questions about an object's place in the hierarchy by climbing parent links, and hands
 * whatever changes the scene, activation and new components, to the owning Scene. The activity
 * test and the path are worked out afresh from the current links on each call, so re-parenting
 * needs no update here.
 */
#include "platform/scene/SceneObject.h"

#include <cassert>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

SceneObject::SceneObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)),
      scene_(scene),
      transform_(*this) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Parent() const { return transform_.Parent() ? &transform_.Parent()->Object() : nullptr; }

void SceneObject::SetLayer(int layer) {
    // With asserts on, a bad layer stops here; with NDEBUG the test below logs it and keeps the
    // old value.
    assert(layer >= 0 && layer < kLayerCount);
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("SceneObject " + Path() + ": layer " + std::to_string(layer) + " is outside 0-31; kept " +
                   std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

bool SceneObject::ActiveInHierarchy() const {
    // Tests this object's own flag only, before the walk; ancestors are asked just for
    // activeSelf_.
    if (prototype_) return false;
    for (const SceneObject* o = this; o; o = o->Parent()) {
        if (!o->activeSelf_) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) { scene_.SetObjectActive(*this, active); }

std::string SceneObject::Path() const {
    // Joined once from the root down, linear in the path's length however deep the object.
    std::vector<const SceneObject*> chain;
    size_t length = 0;
    for (const SceneObject* o = this; o; o = o->Parent()) {
        chain.push_back(o);
        length += o->name.size() + 1;
    }
    std::string path;
    path.reserve(length);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The iterator test matters when the root's name is empty: path is still empty at the
        // second name, yet "" and "A" must give "/A".
        if (!path.empty() || it != chain.rbegin()) path += '/';
        path += (*it)->name;
    }
    return path;
}

Component* SceneObject::AddComponent(const TypeInfo& type) { return scene_.AddComponent(*this, type); }

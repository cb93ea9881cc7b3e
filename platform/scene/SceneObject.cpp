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
    assert(layer >= 0 && layer < kLayerCount);
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("SceneObject " + Path() + ": layer " + std::to_string(layer) + " is outside 0-31; kept " +
                   std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

bool SceneObject::ActiveInHierarchy() const {
    if (prototype_) return false;
    for (const SceneObject* o = this; o; o = o->Parent()) {
        if (!o->activeSelf_) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) { scene_.SetObjectActive(*this, active); }

std::string SceneObject::Path() const {
    std::string path = name;
    for (const SceneObject* p = Parent(); p; p = p->Parent()) path = p->name + "/" + path;
    return path;
}

Component* SceneObject::AddComponent(const TypeInfo& type) { return scene_.AddComponent(*this, type); }

/*
 * Holds one shared reference to the object being pulled, which other components read through a
 * static lookup instead of keeping their own. The instance is registered at creation, so lookups
 * depend on a manager having been created first.
 */
#include "gameplay/ObjectToPullManager.h"

#include "gameplay/ObjectToPull.h"

REGISTER_COMPONENT(ObjectToPullManager)

InstanceRef<ObjectToPullManager> ObjectToPullManager::Instance;

void ObjectToPullManager::Reflect(TypeBuilder<ObjectToPullManager>& type) {
    type.Doc("Names the ObjectToPull the ropes are thrown at; pullers face it and markers follow it.");
    type.Field("currentObjectToPull", &ObjectToPullManager::currentObjectToPull, "the current pulled object");
    type.Method("ChangeObjectToPull", &ObjectToPullManager::ChangeObjectToPull, "make another object current");
}

void ObjectToPullManager::OnCreate() { Instance = this; }

void ObjectToPullManager::ChangeObjectToPull(Ref<ObjectToPull> objectToPull) { currentObjectToPull = objectToPull; }

// Null has two causes, no manager or no current object, and callers must handle both. The error
// flag belongs to the manager and isn't reset when the object changes, so a later gap goes
// unlogged.
ObjectToPull* ObjectToPullManager::Current(std::string_view reader) {
    ObjectToPullManager* m = Instance.Require("ObjectToPullManager", reader);
    if (!m) return nullptr;
    ObjectToPull* current = m->currentObjectToPull.Get();
    if (!current && !m->reportedMissing_) {
        m->reportedMissing_ = true;  // once: readers ask every frame
        Log::Error("ObjectToPullManager.currentObjectToPull is not set (needed by " + std::string(reader) + ")");
    }
    return current;
}

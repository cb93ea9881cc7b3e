/*
 * Looks the camera up once at start and keeps the reference; the late update then re-aims the
 * object from it, or leaves the rotation alone when there is no camera.
 */
#include "common/Billboard.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(Billboard)

void Billboard::Reflect(TypeBuilder<Billboard>& type) {
    type.Doc("Turns its object to face the way the main camera faces (the object tagged \"MainCamera\", found "
             "before the first frame), with the world up, after every per-frame update.");
    type.Field("cam", &Billboard::cam, "the camera's object (found before the first frame)");
}

void Billboard::OnStart() {
    cam = Ref<SceneObject>(GetScene().FindWithTag("MainCamera"));
    if (!cam) Log::Error(Object().Path() + ": Billboard found no object tagged \"MainCamera\" to face with");
}

void Billboard::OnLateUpdate() {
    SceneObject* camera = cam.Get();
    if (!camera) return;
    Transform& tf = GetTransform();
    // The point aimed at is the object's own position plus the camera's forward, so only the
    // camera's direction matters, not where it stands.
    tf.LookAt(tf.Position() + camera->GetTransform().Forward(), Vec3::Up());
}

}  // namespace VORLA_COMMON

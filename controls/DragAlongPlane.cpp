/*
 * Moves an object with the pointer by casting a ray at a plane each frame of a drag. OnPointerDown
 * and StopDragging change FollowingCursor and the two layers together, and OnUpdate acts on the
 * flag. The flag and the layers have to stay in step: following with the layers unswapped would
 * let the ray strike the dragged object instead of the plane.
 */
#include "controls/DragAlongPlane.h"

#include "common/GameStateManager.h"
#include "platform/input/InputState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"

using VORLA_COMMON::GameStateManager;

namespace VORLA_CONTROLS {

REGISTER_COMPONENT(DragAlongPlane)

InstanceRef<DragAlongPlane> DragAlongPlane::Instance;
Channel<> DragAlongPlane::OnDragStarted;

void DragAlongPlane::Reflect(TypeBuilder<DragAlongPlane>& type) {
    type.Doc("Drag its object with the pointer across the drag plane (an object named \"DragPlane\" with a collider): "
             "from a press on the object until the release, during play, the object jumps to the point under the "
             "pointer. Object and plane swap DefaultLayer and IgnoreRaycastLayer for the drag, so presses find the "
             "object and the drag ray the plane. One per scene.");
    type.Field("FollowingCursor", &DragAlongPlane::FollowingCursor, "the object follows the pointer");
    type.Field("dragPlane", &DragAlongPlane::dragPlane, "the surface to drag on (its layer is swapped)");
    type.Field("cam", &DragAlongPlane::cam, "the camera whose rays are used (the MainCamera's, found at start)");
    type.Field("DefaultLayer", &DragAlongPlane::DefaultLayer, "layer on which presses and rays find an object (0)");
    type.Field("IgnoreRaycastLayer", &DragAlongPlane::IgnoreRaycastLayer,
               "layer that presses and rays pass through (2; with both at 0 nothing swaps)");
    type.Method("StopDragging", &DragAlongPlane::StopDragging, "end the drag at once, whatever the game state");
    type.Validate([](const DragAlongPlane& d, const ReadContext& ctx) {
        if (d.DefaultLayer < 0 || d.DefaultLayer > 31)
            ctx.Child("DefaultLayer").Fail("a layer 0 to 31", d.DefaultLayer);
        if (d.IgnoreRaycastLayer < 0 || d.IgnoreRaycastLayer > 31) {
            ctx.Child("IgnoreRaycastLayer").Fail("a layer 0 to 31", d.IgnoreRaycastLayer);
        }
    });
}

void DragAlongPlane::OnCreate() { Instance = this; }

// Replaces whatever camera was set in the scene. Without a camera tagged "MainCamera" cam stays
// empty and OnUpdate moves nothing. No layers are set here, so the scene has to supply the resting
// layout for the first press.
void DragAlongPlane::OnStart() {
    SceneObject* main = GetScene().FindWithTag("MainCamera");
    cam = Ref<Camera>(main ? main->GetComponent<Camera>() : nullptr);
}

void DragAlongPlane::SetLayers(int32_t object, int32_t plane) {
    Object().SetLayer(object);
    if (SceneObject* p = dragPlane.Get()) p->SetLayer(plane);
}

void DragAlongPlane::OnPointerDown() {
    if (!GameStateManager::IsGameActive("DragAlongPlane")) return;
    FollowingCursor = true;
    // With layers 0 and 2 the object goes to 2 and the plane to 0. This is done before the event
    // is raised, so listeners find the drag fully set up.
    SetLayers(IgnoreRaycastLayer, DefaultLayer);
    OnDragStarted.Raise();
}

void DragAlongPlane::OnPointerUp() {
    if (!GameStateManager::IsGameActive("DragAlongPlane")) return;
    StopDragging();
}

// Can be called with no drag under way: it writes the resting values outright instead of swapping
// the current ones, so repeating it changes nothing further.
void DragAlongPlane::StopDragging() {
    FollowingCursor = false;
    SetLayers(DefaultLayer, IgnoreRaycastLayer);
}

void DragAlongPlane::OnUpdate() {
    // An inactive game pauses the movement but leaves the flag alone, so the object follows again
    // if the game becomes active before the drag is ended.
    if (!FollowingCursor || !GameStateManager::IsGameActive("DragAlongPlane")) return;
    Camera* camera = cam.Get();
    if (!camera) return;
    Ray ray = camera->ScreenPointToRay(Input().PointerPosition());
    auto hit = GetScene().System<PhysicsWorld>().Raycast(ray, kRayLength);
    // When the ray misses, or meets an object of another name first, the object stays at its last
    // position.
    if (hit && hit->object && hit->object->name == kDragPlaneName) GetTransform().SetPosition(hit->point);
}

}  // namespace VORLA_CONTROLS

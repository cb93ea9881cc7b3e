/*
 * Splits choosing an anchor from moving towards it. The start hook and both zoom methods only pick
 * the current anchor, through one checked helper; the late update does all the moving, covering a
 * share of the gap that remains, so the approach slows as it nears.
 */
#include "common/CameraController.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(CameraController)

void CameraController::Reflect(TypeBuilder<CameraController>& type) {
    type.Doc("Eases a camera rig's position towards the current view anchor after every per-frame update (by "
             "frame time x transitionSpeed of the way, clamped to [0, 1]); its rotation stays. view[0] is current "
             "at the start; ZoomIn makes view[1] current, ZoomOut view[0].");
    type.Field("view", &CameraController::view, "the view anchors: view[0] at the start, view[1] for ZoomIn");
    type.Field("transitionSpeed", &CameraController::transitionSpeed, "share of the way covered per second");
    type.Field("currentView", &CameraController::currentView, "the anchor being approached");
    type.Method("ZoomIn", &CameraController::ZoomIn, "ease towards view[1]");
    type.Method("ZoomOut", &CameraController::ZoomOut, "ease back towards view[0]");
}

void CameraController::MakeCurrent(size_t index, const char* by) {
    // A missing or empty entry is logged and the current anchor stays, so a failed zoom leaves the
    // rig heading where it was.
    if (index >= view.size() || !view[index]) {
        Log::Error(Object().Path() + ": CameraController." + by + " needs view[" + std::to_string(index) +
                   "], which is not set");
        return;
    }
    currentView = view[index];
}

void CameraController::OnStart() { MakeCurrent(0, "view"); }

void CameraController::ZoomIn() { MakeCurrent(1, "ZoomIn"); }

void CameraController::ZoomOut() { MakeCurrent(0, "ZoomOut"); }

void CameraController::OnLateUpdate() {
    SceneObject* target = currentView.Get();
    if (!target) return;
    // With transitionSpeed 3 and a 0.02 s frame, t is 0.06: a gap of 10 shrinks to 9.4, then to
    // 8.836. Without the upper clamp a long frame would overshoot the anchor.
    const float t = std::clamp(Time().deltaTime * transitionSpeed, 0.0f, 1.0f);
    Transform& tf = GetTransform();
    const Vec3 p = tf.Position();
    tf.SetPosition(p + (target->GetTransform().Position() - p) * t);
}

#pragma once
// DragAlongPlane: the player drags its object across the drag plane. From a press on the
// object's collider until the release, the object jumps every frame to where the ray under the
// pointer meets an object named "DragPlane" (any object of that name serves, whatever its tag or
// the dragPlane reference); the offset between the grab point and the object is not kept. The
// ray reaches 1000 units and skips layer 2, so object and plane swap layers for the drag:
//
//                  the dragged object       dragPlane
//   not dragging   DefaultLayer (pressed)    IgnoreRaycastLayer (presses pass through)
//   dragging       IgnoreRaycastLayer        DefaultLayer (the drag ray hits it)
//
// Press and release count only while the game is active: a release after the level ended leaves
// the drag on (the object just stops following); StopDragging ends it whatever the state.
// OnDragStarted tells listeners (the tap feedback) that a press took hold of the object.
#include "platform/core/Channel.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

class Camera;

namespace VORLA_CONTROLS {

class DragAlongPlane : public Component {
public:
    static void Reflect(TypeBuilder<DragAlongPlane>& type);
    static InstanceRef<DragAlongPlane> Instance;
    using DragStarted = Delegate<>;
    static Channel<> OnDragStarted;

    static constexpr float kRayLength = 1000.0f;
    static constexpr const char* kDragPlaneName = "DragPlane";

    bool FollowingCursor = false;
    Ref<SceneObject> dragPlane;
    Ref<Camera> cam;
    int32_t DefaultLayer = 0;
    int32_t IgnoreRaycastLayer = 0;

    void StopDragging();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPointerDown() override;
    void OnPointerUp() override;

private:
    void SetLayers(int32_t object, int32_t plane);
};

}  // namespace VORLA_CONTROLS

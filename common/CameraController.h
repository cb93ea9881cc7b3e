#pragma once
// CameraController: eases a camera rig towards the current view anchor after every per-frame
// update: p += (v - p) * t with t = frame time * transitionSpeed, clamped to [0, 1] (so a large
// speed lands on the view in one frame and 0 never moves). Only the position eases; the rig's
// rotation is its own. ZoomIn makes view[1] current, ZoomOut view[0] (the one at the start).
#include <vector>

#include "platform/scene/Component.h"

class CameraController : public Component {
public:
    static void Reflect(TypeBuilder<CameraController>& type);

    std::vector<Ref<SceneObject>> view;
    float transitionSpeed = 0.0f;
    Ref<SceneObject> currentView;

    void ZoomIn();
    void ZoomOut();

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    void MakeCurrent(size_t index, const char* by);
};

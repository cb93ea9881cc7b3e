#pragma once
// ControlsScript: the level's tap handler. Each frame it decides by polling whether the player may
// place a puller (the cut button isn't the selected widget, pullers are left, the game is
// active), shows the green ghost puller where a tap would place one, and turns every touch that
// ends over ground into LevelData::CreatePuller at the point under the pointer.
#include <optional>

#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"
#include "platform/scene/LayerMask.h"

namespace VORLA_CONTROLS {

class ControlsScript : public Component {
public:
    static void Reflect(TypeBuilder<ControlsScript>& type);
    static InstanceRef<ControlsScript> Instance;

    Ref<SceneObject> mockPullerGreen;
    Ref<SceneObject> mockPullerRed;
    LayerMask mask = LayerMask::DefaultRaycastLayers();
    bool hasStarted = false;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void TouchControl();
    // Where the ray from the main camera through the pointer first hits a collider tagged
    // "Ground", if it does.
    std::optional<Vec3> GroundUnderPointer() const;
    void Started() {}
    void Cleared() {}
    void GameOver() {}
    void PullersFinished() {}

    Callback onStarted, onCleared, onGameOver;
    bool reportedNoCamera_ = false;
};

}  // namespace VORLA_CONTROLS

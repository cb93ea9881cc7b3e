#pragma once
// CameraManager: ties the follow camera to the pulled object — it registers the object as the
// follow camera's target before the first frame and switches the follow camera on when the
// level is cleared.
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

class FollowCamera;

namespace VORLA_COMMON {

class CameraManager : public Component {
public:
    static void Reflect(TypeBuilder<CameraManager>& type);
    static InstanceRef<CameraManager> Instance;

    Ref<FollowCamera> followCamera;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void Started() {}
    void Cleared();
    void GameOver() {}

    Callback onStarted, onCleared, onGameOver;
};

}  // namespace VORLA_COMMON

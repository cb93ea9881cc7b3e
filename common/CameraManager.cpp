/*
 * Connects game events to the follow camera in three stages: creation publishes the instance and
 * subscribes the handlers, start hands the camera its target, and the level-cleared handler
 * enables it. Because the target is registered at start, it is already in place when the camera is
 * switched on.
 */
#include "common/CameraManager.h"

#include "common/EventManager.h"
#include "gameplay/ObjectToPull.h"
#include "platform/scene/Scene.h"
#include "platform/services/FollowCamera.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(CameraManager)

InstanceRef<CameraManager> CameraManager::Instance;

void CameraManager::Reflect(TypeBuilder<CameraManager>& type) {
    type.Doc("Registers the first active ObjectToPull as the follow camera's target and switches the follow camera "
             "on at LEVEL_CLEAR (start it disabled for a fixed view during play).");
    type.Field("followCamera", &CameraManager::followCamera, "the follow camera");
}

void CameraManager::OnCreate() {
    Instance = this;
    // Bound before the Listen calls below, which are handed these members.
    onStarted = Callback::Bind<&CameraManager::Started>(this);
    onCleared = Callback::Bind<&CameraManager::Cleared>(this);
    onGameOver = Callback::Bind<&CameraManager::GameOver>(this);
    EventManager::Listen(subscriptions_, TAPPED_START, onStarted);
    EventManager::Listen(subscriptions_, ::LEVEL_CLEAR, onCleared);
    EventManager::Listen(subscriptions_, ::GAME_OVER, onGameOver);
}

void CameraManager::OnStart() {
    FollowCamera* camera = followCamera.Get();
    if (!camera) {
        Log::Error("CameraManager: followCamera is not set");
        return;
    }
    // A scene with no match leaves the camera without a target, and nothing is logged.
    if (ObjectToPull* target = GetScene().FindFirst<ObjectToPull>(false)) {
        camera->AddTarget(Ref<SceneObject>(&target->Object()), 1.0f, 1.0f, 0.0f, {0.0f, 0.0f});
    }
}

void CameraManager::Cleared() {
    // An unset camera is passed over quietly here, since the start hook has already logged it.
    if (FollowCamera* camera = followCamera.Get()) camera->SetEnabled(true);
}

}  // namespace VORLA_COMMON

#pragma once
// CameraShake: a short shake of the camera it sits on, for a snap or a crash. Each late update
// it takes back last frame's offset (unless something else has moved the camera since) and adds
// a new one, random but seeded, fading linearly over the shake's time. A stronger shake that
// arrives while one runs takes over; a weaker one is ignored. Real seconds: slow motion doesn't
// stretch it.
#include "platform/core/Random.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

namespace VORLA_COMMON {

class CameraShake : public Component {
public:
    static void Reflect(TypeBuilder<CameraShake>& type);
    static InstanceRef<CameraShake> Instance;

    int32_t randomSeed = 3;
    float strength = 0.0f;   // world units of the shake now running
    float remaining = 0.0f;  // its seconds left
    float duration = 0.0f;   // its whole length

    void Shake(float amount, float seconds);

protected:
    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void TakeBack();

    Random random_;
    Vec3 applied_;
    Vec3 shakenPosition_;
    bool hasApplied_ = false;
};

}  // namespace VORLA_COMMON

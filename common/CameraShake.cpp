/*
 * Shake only records a strength and a time; the late update does the moving. It undoes the last
 * offset, counts the time down, adds a fresh offset and remembers where the camera ended up.
 * Disabling also undoes the offset, so the camera isn't left displaced.
 */
#include "common/CameraShake.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(CameraShake)

InstanceRef<CameraShake> CameraShake::Instance;

void CameraShake::Reflect(TypeBuilder<CameraShake>& type) {
    type.Doc("Shakes the camera it sits on for a moment (Shake(amount, seconds)), fading out; feedback cues call it.");
    type.Field("randomSeed", &CameraShake::randomSeed, "seed of the shake's directions");
    type.Field("strength", &CameraShake::strength, "world units of the running shake");
    type.Field("remaining", &CameraShake::remaining, "seconds left of the running shake");
    type.Field("duration", &CameraShake::duration, "length of the running shake, seconds");
}

void CameraShake::OnCreate() {
    Instance = this;
    // Going through uint32_t keeps a negative seed from sign-extending: -1 becomes 4294967295.
    random_.Seed(static_cast<uint64_t>(static_cast<uint32_t>(randomSeed)));
}

void CameraShake::Shake(float amount, float seconds) {
    // Written as negated comparisons so that NaN is rejected along with zero and negatives.
    if (!(amount > 0.0f) || !(seconds > 0.0f)) return;
    // Compares against what is left of the running shake, not its starting strength: 0.5 with 0.1
    // s of 0.4 s left counts as 0.125, so a new 0.2 takes over.
    float now = duration > 0.0f ? strength * remaining / duration : 0.0f;
    if (amount < now) return;
    strength = amount;
    remaining = duration = seconds;
}

void CameraShake::TakeBack() {
    Transform& t = GetTransform();
    // Only our own offset: a camera something else has moved since keeps its new place.
    if (hasApplied_ && t.Position() == shakenPosition_) t.SetPosition(t.Position() - applied_);
    hasApplied_ = false;
}

void CameraShake::OnLateUpdate() {
    // Must come before the new offset is added, or the offsets would pile up and the camera would
    // drift.
    TakeBack();
    if (remaining <= 0.0f) return;
    remaining = std::max(0.0f, remaining - Time().unscaledDeltaTime);
    float fade = duration > 0.0f ? remaining / duration : 0.0f;
    Vec3 dir{random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f)};
    applied_ = dir * (strength * fade);
    Transform& t = GetTransform();
    t.SetPosition(t.Position() + applied_);
    shakenPosition_ = t.Position();
    hasApplied_ = true;
}

void CameraShake::OnDisable() { TakeBack(); }

}  // namespace VORLA_COMMON

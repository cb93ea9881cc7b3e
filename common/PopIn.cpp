/*
 * Scales the object each frame by a curve of elapsed time: OnStart remembers the full scale and
 * shrinks the object, then OnUpdate advances elapsed and applies Curve until duration is reached.
 */
#include "common/PopIn.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(PopIn)

void PopIn::Reflect(TypeBuilder<PopIn>& type) {
    type.Doc(
        "Grows the object from nothing to its own scale when it appears, overshooting and settling over duration.");
    type.Field("duration", &PopIn::duration, "seconds of the pop");
    type.Field("overshoot", &PopIn::overshoot, "how far past full size it swings (0: none)");
    type.Field("elapsed", &PopIn::elapsed, "seconds of the pop so far");
}

float PopIn::Curve(float t, float overshoot) {
    t = std::clamp(t, 0.0f, 1.0f);
    float u = t - 1.0f;
    // With overshoot 1.7, t = 0 gives 1 - 2.7 + 1.7 = 0, t = 0.5 gives 1 - 0.3375 + 0.425 =
    // 1.0875, already past full size, and t = 1 gives 1.
    return 1.0f + (overshoot + 1.0f) * u * u * u + overshoot * u * u;
}

void PopIn::OnStart() {
    // Read before the scale is set below, or the full size would be lost.
    fullScale_ = GetTransform().LocalScale();
    elapsed = 0.0f;
    GetTransform().SetLocalScale(fullScale_ * Curve(0.0f, overshoot));
}

void PopIn::OnUpdate() {
    if (elapsed >= duration) return;
    // Capped at duration so that the last step lands on t = 1, exactly full scale.
    elapsed = std::min(duration, elapsed + Time().deltaTime);
    float t = duration > 0.0f ? elapsed / duration : 1.0f;
    GetTransform().SetLocalScale(fullScale_ * Curve(t, overshoot));
}

}  // namespace VORLA_COMMON

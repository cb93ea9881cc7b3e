#pragma once
// PopIn: the object grows from nothing to its own scale when it appears, overshooting a little
// and settling (an "out-back" curve) over `duration` seconds: a placed puller pops into the
// world instead of blinking in.
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

namespace VORLA_COMMON {

class PopIn : public Component {
public:
    static void Reflect(TypeBuilder<PopIn>& type);

    float duration = 0.3f;   // seconds
    float overshoot = 1.7f;  // how far past full size it swings (0: none)
    float elapsed = 0.0f;

    // The scale factor at share t of the way (0..1): 0 at the start, 1 at the end.
    static float Curve(float t, float overshoot);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    Vec3 fullScale_{1, 1, 1};
};

}  // namespace VORLA_COMMON

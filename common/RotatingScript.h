#pragma once
// RotatingScript: spins its object by a fixed angle every frame (not per second: the turning
// speed follows the frame rate, as designers tuned it).
#include "platform/scene/Component.h"

namespace VORLA_COMMON {

class RotatingScript : public Component {
public:
    static void Reflect(TypeBuilder<RotatingScript>& type);

    float xRotation = 0.0f;
    float yRotation = 0.0f;
    float zRotation = 0.0f;
    float SpeedRotation = 5.0f;

protected:
    void OnUpdate() override;
};

}  // namespace VORLA_COMMON

#pragma once
// ConstantForce: pushes the Rigidbody on its object with a fixed world-space force at every
// physics step (a flying object's lift). Without a Rigidbody on the object it does nothing.
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class ConstantForce : public Component {
public:
    static void Reflect(TypeBuilder<ConstantForce>& type);

    Vec3 force;  // newtons, world axes

protected:
    void OnFixedUpdate() override;
};

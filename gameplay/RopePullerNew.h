#pragma once
// RopePullerNew: a simple puller that, once set up, faces its target and pushes its own body away
// from it with a constant force.
#include "platform/scene/Component.h"

class RopePullerNew : public Component {
public:
    static void Reflect(TypeBuilder<RopePullerNew>& type);

    float pullForce = 50.0f;
    bool isPulling = false;
    float currPullForce = 0.0f;
    Vec3 pullDir;
    Ref<SceneObject> target;

    void SetUp();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void StartPulling() { SetUp(); }
};

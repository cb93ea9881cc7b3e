#pragma once
// WaterSplasher: a splash effect that snaps to the pulled object from the first attached rope on.
#include "platform/scene/Component.h"

class WaterSplasher : public Component {
public:
    static void Reflect(TypeBuilder<WaterSplasher>& type);

    bool isFollowing = false;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void StartFollowing(Vec3 d, Ref<SceneObject> ropeHolder);
};

#pragma once
// Billboard: keeps its object facing the same way as the main camera (the object tagged
// "MainCamera", found before the first frame), with the world up, after every per-frame update
// — so a sign stays readable however the camera turns.
#include "platform/scene/Component.h"

namespace VORLA_COMMON {

class Billboard : public Component {
public:
    static void Reflect(TypeBuilder<Billboard>& type);

    Ref<SceneObject> cam;

protected:
    void OnStart() override;
    void OnLateUpdate() override;
};

}  // namespace VORLA_COMMON

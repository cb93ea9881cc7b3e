#pragma once
// SceneLoader: the start scene's one job — report the game start and open the stored level.
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

namespace VORLA_COMMON {

class SceneLoader : public Component {
public:
    static void Reflect(TypeBuilder<SceneLoader>& type);
    static InstanceRef<SceneLoader> Instance;

protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace VORLA_COMMON

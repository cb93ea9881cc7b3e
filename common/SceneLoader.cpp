#include "common/SceneLoader.h"

#include "common/LevelScenes.h"
#include "platform/scene/EngineServices.h"
#include "platform/services/IAnalyticsSink.h"
#include "platform/services/ISettingsStore.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(SceneLoader)

InstanceRef<SceneLoader> SceneLoader::Instance;

void SceneLoader::Reflect(TypeBuilder<SceneLoader>& type) {
    type.Doc("The start scene's loader: reports a game start without a level and loads \"_Level\" + the number "
             "stored under \"levelNumber\" (0 when absent).");
}

void SceneLoader::OnCreate() {
    Instance = this;
    GetEngine().Analytics().GameStarted(std::nullopt);
}

void SceneLoader::OnStart() {
    // The literal key, not a scene setting: the start scene has no GameManager to ask.
    int32_t n = GetEngine().Settings().GetInt(kLevelNumberKey, 0);
    LoadLevelScene(GetEngine(), n, kLevelNumberKey);
}

}  // namespace VORLA_COMMON

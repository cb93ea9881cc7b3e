/*
 * Maps level numbers to scene names, finds the last level in the build list and loads a level by
 * number, falling back to level 0.
 */
#include "common/LevelScenes.h"

#include "platform/core/Log.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/ISettingsStore.h"

namespace VORLA_COMMON {

std::string LevelSceneName(int32_t levelNumber) { return "_Level" + std::to_string(levelNumber); }

int32_t LastLevelInBuildList(const ProjectSettings& project) {
    // Stays -1 when _Level0 is missing. Counting stops at the first gap: with levels 0, 1 and 3
    // listed, the result is 1.
    int32_t last = -1;
    while (last < INT32_MAX && project.BuildIndexOf(LevelSceneName(last + 1)) >= 0) ++last;
    return last;
}

void LoadLevelScene(EngineServices& engine, int32_t levelNumber, std::string_view key) {
    std::string name = LevelSceneName(levelNumber);
    if (engine.Project().BuildIndexOf(name) < 0) {
        Log::Warning("stored level " + std::to_string(levelNumber) + " has no scene \"" + name +
                     "\" in the build list; starting again from level 0");
        // Stored as well as used for this load, so the missing level is not asked for again next
        // time.
        engine.Settings().SetInt(key, 0);
        name = LevelSceneName(0);
    }
    engine.Scenes().LoadScene(name);
}

}  // namespace VORLA_COMMON

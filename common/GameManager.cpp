/*
 * Keeps the number of the next level in the settings store and reports starts and ends to
 * analytics. OnStart reads the stored number, reports it, compares the configured level count with
 * the build list and scales the canvas. Of the two end calls, Cleared advances the stored number
 * and GameOver leaves it alone, so a lost level stays the next one to play.
 */
#include "common/GameManager.h"

#include "common/EventManager.h"
#include "common/LevelScenes.h"
#include "gameplay/LevelData.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineServices.h"
#include "platform/services/IAnalyticsSink.h"
#include "platform/services/ISettingsStore.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(GameManager)

InstanceRef<GameManager> GameManager::Instance;

void GameManager::Reflect(TypeBuilder<GameManager>& type) {
    type.Doc("Level progression: stores the next level number after a clear (wrapping past totalNumOfLevels) and "
             "reports level starts and ends to analytics.");
    type.Field("keyLevelNumber", &GameManager::keyLevelNumber, "settings key of the next level's number");
    type.Field("totalNumOfLevels", &GameManager::totalNumOfLevels, "highest level number; levels run 0 to this");
    type.Field("canvasPullerUI", &GameManager::canvasPullerUI, "canvas of the puller icons, scaled at level start");
}

// With a total of 3, level 2 leads to 3, and 3 leads to 4, which exceeds the total and becomes 0.
// The sum is made in 64 bits because adding 1 to the largest int32_t would overflow.
int32_t GameManager::NextLevelNumber(int32_t n, int32_t total) {
    int64_t next = static_cast<int64_t>(n) + 1;
    return next > total ? 0 : static_cast<int32_t>(next);
}

void GameManager::OnCreate() {
    Instance = this;
    onStarted = Callback::Bind<&GameManager::Started>(this);
    EventManager::Listen(subscriptions_, TAPPED_START, onStarted);
}

void GameManager::OnStart() {
    ISettingsStore& settings = GetEngine().Settings();
    int32_t n = settings.GetInt(keyLevelNumber, 0);
    if (n == 0) settings.SetInt(keyLevelNumber, 0);  // the key exists from the first run on
    GetEngine().Analytics().GameStarted(std::to_string(n));
    WarnIfLevelCountDiffers();
    // LevelData is required only when a canvas is assigned, so a scene without one logs nothing
    // about it.
    if (SceneObject* canvas = canvasPullerUI.Get()) {
        if (LevelData* level = LevelData::Instance.Require("LevelData", "GameManager")) {
            float s = level->scalePullerIconCanvas;
            canvas->GetTransform().SetLocalScale({s, s, s});
        }
    }
}

void GameManager::WarnIfLevelCountDiffers() const {
    // A level added to the build list past totalNumOfLevels is never reached, and a number past
    // the list's last level sends a clear to a missing scene: say so once per level start.
    const int32_t last = LastLevelInBuildList(GetEngine().Project());
    // A last level of -1 means the build list has no _Level0, which leaves nothing to compare
    // with.
    if (last < 0 || last == totalNumOfLevels) return;
    Log::Warning("GameManager.totalNumOfLevels is " + std::to_string(totalNumOfLevels) +
                 ", but the build list's level scenes run _Level0 to _Level" + std::to_string(last) + " (set it to " +
                 std::to_string(last) + ")");
}

void GameManager::Cleared() {
    ISettingsStore& settings = GetEngine().Settings();
    // With a total of 3, a stored 1 becomes 2, and that new number is both saved and passed to
    // analytics.
    int32_t next = NextLevelNumber(settings.GetInt(keyLevelNumber, 0), totalNumOfLevels);
    settings.SetInt(keyLevelNumber, next);
    GetEngine().Analytics().GameFinishedWithLevel(true, 0.0f, std::to_string(next), Json());
}

void GameManager::GameOver() { GetEngine().Analytics().GameFinished(false, 0.0f, Json()); }

}  // namespace VORLA_COMMON

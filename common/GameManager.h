#pragma once
// GameManager: level progression. Keeps the number of the level to play next in the settings
// store, reports level starts and ends to the analytics service, and scales the puller-icon
// canvas when the level starts.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

namespace VORLA_COMMON {

class GameManager : public Component {
public:
    static void Reflect(TypeBuilder<GameManager>& type);
    static InstanceRef<GameManager> Instance;

    std::string keyLevelNumber = "levelNumber";
    int32_t totalNumOfLevels = 3;
    Ref<SceneObject> canvasPullerUI;

    // Called by GameStateManager when the level ends.
    void Cleared();
    void GameOver();

    // n + 1, wrapping to 0 past `total` (and at the top of the integer range).
    static int32_t NextLevelNumber(int32_t n, int32_t total);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void Started() {}
    void WarnIfLevelCountDiffers() const;

    Callback onStarted;
};

}  // namespace VORLA_COMMON

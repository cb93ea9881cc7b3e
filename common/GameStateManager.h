#pragma once
// GameStateManager: the state of the running level. It moves only on bus events: TAPPED_START
// makes the level active; the first LEVEL_CLEAR or GAME_OVER while active ends it and hands over
// to GameManager. Gameplay rules that apply only during play check `gameState` first.
#include "common/GameState.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

namespace VORLA_COMMON {

class GameStateManager : public Component {
public:
    static void Reflect(TypeBuilder<GameStateManager>& type);
    static InstanceRef<GameStateManager> Instance;

    GAME_STATE gameState = TITLE;

    // True when the scene's state manager says the level is being played; false (after one
    // logged error) when the scene has none.
    static bool IsGameActive(std::string_view reader);

protected:
    void OnCreate() override;

private:
    void Started();
    void Cleared();
    void GameOver();

    Callback onStarted, onCleared, onGameOver;
};

}  // namespace VORLA_COMMON

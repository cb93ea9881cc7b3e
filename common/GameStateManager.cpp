/*
 * Turns three bus events into changes of one state field and passes the end of a level on to
 * GameManager. OnCreate binds the handlers and lists their subscriptions. Both end handlers act
 * only in GAME_ACTIVE and leave it at once, so whichever outcome arrives first is the one
 * reported.
 */
#include "common/GameStateManager.h"

#include "common/EventManager.h"
#include "common/GameManager.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(GameStateManager)

InstanceRef<GameStateManager> GameStateManager::Instance;

void GameStateManager::Reflect(TypeBuilder<GameStateManager>& type) {
    type.Doc("The state of the running level: TAPPED_START makes it GAME_ACTIVE; the first LEVEL_CLEAR or "
             "GAME_OVER while active ends it and tells GameManager.");
    type.Field("gameState", &GameStateManager::gameState,
               "current state; its scene value is the state before the start tap");
}

bool GameStateManager::IsGameActive(std::string_view reader) {
    GameStateManager* m = Instance.Require("GameStateManager", reader);
    return m && m->gameState == GAME_ACTIVE;
}

void GameStateManager::OnCreate() {
    Instance = this;
    onStarted = Callback::Bind<&GameStateManager::Started>(this);
    onCleared = Callback::Bind<&GameStateManager::Cleared>(this);
    onGameOver = Callback::Bind<&GameStateManager::GameOver>(this);
    EventManager::Listen(subscriptions_, TAPPED_START, onStarted);
    // The leading :: selects the bus event (1). Unqualified, the name would find this namespace's
    // GAME_STATE enumerator (5) instead.
    EventManager::Listen(subscriptions_, ::LEVEL_CLEAR, onCleared);
    EventManager::Listen(subscriptions_, ::GAME_OVER, onGameOver);
}

// There is no check of the current state, so a start event makes the level active even after it
// has ended.
void GameStateManager::Started() { gameState = GAME_ACTIVE; }

void GameStateManager::Cleared() {
    if (gameState != GAME_ACTIVE) return;
    // The state changes before GameManager is called, so an end event raised during that call
    // stops at the check above.
    gameState = GAME_STATE::LEVEL_CLEAR;
    if (GameManager* gm = GameManager::Instance.Require("GameManager", "GameStateManager")) gm->Cleared();
}

void GameStateManager::GameOver() {
    if (gameState != GAME_ACTIVE) return;
    gameState = GAME_STATE::GAME_OVER;
    if (GameManager* gm = GameManager::Instance.Require("GameManager", "GameStateManager")) gm->GameOver();
}

}  // namespace VORLA_COMMON

/*
 * Turns keys, focus loss and button taps into the engine's pause and back. Opening and closing are
 * split over two updates: OnUpdate can only pause, OnPausedUpdate can only resume, and both go
 * through the same handlers as the buttons. pausedByMenu ties them together: it records that the
 * running pause is this menu's own, and only then does the menu lift it.
 */
#include "common/PauseMenu.h"

#include "common/GameStateManager.h"
#include "common/UIManager.h"
#include "platform/input/InputState.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/PlaybackControl.h"
#include "platform/scene/SceneObject.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(PauseMenu)

void PauseMenu::Reflect(TypeBuilder<PauseMenu>& type) {
    type.Doc("The player's pause: during play the pause button, pauseKey or backKey, or the window losing focus pause "
             "the game (the engine's pause) and show panelPause; a key again, or RESUME, resumes; RESTART reloads.");
    type.Field("panelPause", &PauseMenu::panelPause, "the pause panel, shown while paused");
    type.Field("pauseKey", &PauseMenu::pauseKey, "key that pauses and resumes");
    type.Field("backKey", &PauseMenu::backKey, "second key that pauses and resumes");
    type.Field("pausedByMenu", &PauseMenu::pausedByMenu, "this menu paused the game");
    type.Method("OnTapPause", &PauseMenu::OnTapPause, "pause the game (during play)");
    type.Method("OnTapResume", &PauseMenu::OnTapResume, "resume the game");
    type.Method("OnTapRestart", &PauseMenu::OnTapRestart, "resume and reload the level");
}

bool PauseMenu::KeyPressed() const { return Input().GetKeyDown(pauseKey) || Input().GetKeyDown(backKey); }

void PauseMenu::OnUpdate() {
    // Losing focus pauses just as a key does, but regaining it doesn't resume: that takes a key or
    // the button.
    if (KeyPressed() || Input().FocusLost()) OnTapPause();
}

void PauseMenu::OnPausedUpdate() {
    // A pause started elsewhere leaves pausedByMenu false, so the keys don't lift it from here.
    if (pausedByMenu && KeyPressed()) OnTapResume();
}

void PauseMenu::OnTapPause() {
    GameStateManager* state = GameStateManager::Instance.Get();
    if (!state || state->gameState != GAME_ACTIVE || pausedByMenu) return;  // nothing to pause
    GetEngine().Playback().Pause();
    pausedByMenu = true;
    if (SceneObject* panel = panelPause.Get()) panel->SetActive(true);
}

void PauseMenu::OnTapResume() {
    if (!pausedByMenu) return;
    pausedByMenu = false;
    GetEngine().Playback().Resume();
    if (SceneObject* panel = panelPause.Get()) panel->SetActive(false);
}

void PauseMenu::OnTapRestart() {
    // Resuming comes first, so the reload isn't requested under a pause; when the menu hasn't
    // paused, the call does nothing.
    OnTapResume();
    if (UIManager* ui = UIManager::Instance.Require("UIManager", "PauseMenu")) ui->OnTapReplay();
}

// The pause belongs to the engine and outlives the scene: a level left while paused (a reload)
// doesn't leave the next one frozen.
void PauseMenu::OnDisable() {
    if (pausedByMenu) GetEngine().Playback().Resume();
    // Cleared so that the menu can pause again if it is enabled later: OnTapPause refuses while
    // the flag is set.
    pausedByMenu = false;
}

}  // namespace VORLA_COMMON

#pragma once
// PauseMenu: the player's pause. During play, the pause button, Esc or P, or the window losing
// focus (hidden, minimised, another window in front) pause the game through the engine's one
// pause (Playback), and the pause panel shows RESUME and RESTART; Esc or P again resume. It adds
// no game state: the level's state stays GAME_ACTIVE and the frames simply don't run. Every
// trigger is input, so a recording replays the pause where it happened.
#include <string>

#include "platform/scene/Component.h"

namespace VORLA_COMMON {

class PauseMenu : public Component {
public:
    static void Reflect(TypeBuilder<PauseMenu>& type);

    Ref<SceneObject> panelPause;  // shown while paused
    std::string pauseKey = "p";
    std::string backKey = "escape";
    bool pausedByMenu = false;  // this menu paused the game

    void OnTapPause();
    void OnTapResume();
    void OnTapRestart();

protected:
    void OnUpdate() override;
    void OnPausedUpdate() override;
    void OnDisable() override;

private:
    bool KeyPressed() const;
};

}  // namespace VORLA_COMMON

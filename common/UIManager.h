#pragma once
// UIManager: the screens of a level — the start panel waiting for the first tap, the main panel
// with the tutorial prompt or the rope-cut button, and the cleared and lost panels.
//
// Its handlers are bound to the level's buttons (start: OnTapStart, next: OnTapPlayNext, replay:
// OnTapReplay). The start tap raises TAPPED_START before any panel changes, so its listeners
// still see the start panel. LEVEL_CLEAR and GAME_OVER switch panels on every raise, whatever
// the game state says; if both come, both end panels show.
//
// The tutorial prompt pulses (scale to 0.85 and back, ten half-second legs, 5 s, ending at its
// starting scale), then fades its alpha to 0 over 5 s and stays, invisible, on the main panel.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

class TextLabel;

namespace VORLA_COMMON {

class UIManager : public Component {
public:
    static void Reflect(TypeBuilder<UIManager>& type);
    static InstanceRef<UIManager> Instance;

    Ref<SceneObject> panelDialogueStart;
    Ref<SceneObject> panelMainUI;
    Ref<SceneObject> panelClear;
    Ref<SceneObject> panelGameOver;
    Ref<TextLabel> tutorialText;
    Ref<SceneObject> ropeCutBtn;

    Callback onCleared, onGameOver;

    void OnTapStart();
    // Loads the stored level ("_Level" + the number under GameManager's key).
    void OnTapPlayNext();
    // Reloads the active scene by its build index (by name when it has none).
    void OnTapReplay();
    void ChangeTutorialText(std::string text);
    void LevelCleared();
    void GameOver();
    // The tutorial pulse is over: fade the prompt out.
    void CompletedTutorialJumpTween();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void Show(const Ref<SceneObject>& panel, bool visible, const char* field) const;
};

}  // namespace VORLA_COMMON

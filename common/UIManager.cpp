/*
 * Switches the level's panels in answer to button taps and game events, and loads the next scene
 * once a level is over. OnCreate subscribes to the two end events, OnStart puts up the start
 * panel, and OnTapStart reads LevelData to choose between the rope-cut button and the tutorial
 * prompt. Panels are switched through Show, which logs an unset reference and carries on, so one
 * missing panel doesn't keep the others from changing. Nothing records which panel is up: each
 * handler just sets the ones it is concerned with.
 */
#include "common/UIManager.h"

#include "common/EventManager.h"
#include "common/GameManager.h"
#include "common/LevelScenes.h"
#include "gameplay/LevelData.h"
#include "platform/anim/Tween.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/ISettingsStore.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UIFade.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(UIManager)

InstanceRef<UIManager> UIManager::Instance;

namespace {
constexpr float kPulseScale = 0.85f;
constexpr float kPulseLeg = 0.5f;  // seconds per leg
// Keep this even. Yoyo legs alternate between shrinking and growing back, so ten legs make five
// whole pulses, while nine would leave the prompt at 0.85 during its fade.
constexpr int32_t kPulseLegs = 10;
constexpr float kFadeSeconds = 5.0f;
}  // namespace

void UIManager::Reflect(TypeBuilder<UIManager>& type) {
    type.Doc("The level's screens: shows the start panel before the first frame; OnTapStart raises TAPPED_START, "
             "then shows the rope-cut button (rope-cutting levels) or the pulsing tutorial prompt, and swaps the "
             "start panel for the main panel; LEVEL_CLEAR and GAME_OVER swap the main panel for the cleared or lost "
             "panel. OnTapPlayNext loads the stored level, OnTapReplay reloads this one.");
    type.Field("panelDialogueStart", &UIManager::panelDialogueStart, "the start panel with the start button");
    type.Field("panelMainUI", &UIManager::panelMainUI, "the main in-level panel");
    type.Field("panelClear", &UIManager::panelClear, "the level-cleared panel");
    type.Field("panelGameOver", &UIManager::panelGameOver, "the level-lost panel");
    type.Field("tutorialText", &UIManager::tutorialText, "the tutorial prompt label");
    type.Field("ropeCutBtn", &UIManager::ropeCutBtn, "the rope-cut button");
    type.Method("OnTapStart", &UIManager::OnTapStart, "start the level");
    type.Method("OnTapPlayNext", &UIManager::OnTapPlayNext, "load the stored (next) level");
    type.Method("OnTapReplay", &UIManager::OnTapReplay, "reload this level");
    type.Method("ChangeTutorialText", &UIManager::ChangeTutorialText, "set the tutorial prompt's text");
    type.Method("LevelCleared", &UIManager::LevelCleared, "show the cleared panel");
    type.Method("GameOver", &UIManager::GameOver, "show the lost panel");
}

void UIManager::OnCreate() {
    Instance = this;
    onCleared = Callback::Bind<&UIManager::LevelCleared>(this);
    onGameOver = Callback::Bind<&UIManager::GameOver>(this);
    EventManager::Listen(subscriptions_, ::LEVEL_CLEAR, onCleared);
    EventManager::Listen(subscriptions_, ::GAME_OVER, onGameOver);
}

void UIManager::OnStart() { Show(panelDialogueStart, true, "panelDialogueStart"); }

// The field argument serves the log line alone, so it has to name the same member as the panel
// passed with it, or the message points to the wrong reference.
void UIManager::Show(const Ref<SceneObject>& panel, bool visible, const char* field) const {
    if (SceneObject* o = panel.Get()) {
        o->SetActive(visible);
    } else {
        Log::Error("UIManager on " + Object().Path() + ": " + field + " is not set");
    }
}

void UIManager::OnTapStart() {
    EventManager::TriggerEvent(TAPPED_START);
    // Read after the event, so what the listeners change in LevelData still counts for the choice
    // below. Without a LevelData neither the button nor the prompt appears, yet the panels are
    // swapped all the same.
    LevelData* level = LevelData::Instance.Require("LevelData", "UIManager");
    if (level && level->isRopeCuttingNeededLevel) {
        Show(ropeCutBtn, true, "ropeCutBtn");
    } else if (level) {
        if (TextLabel* label = tutorialText.Get()) {
            label->Object().SetActive(true);
            label->SetText(level->tutorialText);
            Tween::ScaleTo(label->Object(), {kPulseScale, kPulseScale, kPulseScale}, kPulseLeg)
                .SetLoops(kPulseLegs, LoopType::Yoyo)
                .OnComplete(Callback::Bind<&UIManager::CompletedTutorialJumpTween>(this));
        } else {
            Log::Error("UIManager on " + Object().Path() + ": tutorialText is not set");
        }
    }
    Show(panelDialogueStart, false, "panelDialogueStart");
    Show(panelMainUI, true, "panelMainUI");
}

// Runs about five seconds after the start tap, so the label is looked up again instead of being
// kept from then; if it is gone, there is nothing to fade.
void UIManager::CompletedTutorialJumpTween() {
    if (TextLabel* label = tutorialText.Get()) FadeText(*label, 0.0f, kFadeSeconds);
}

// Replaces the words without switching the label on or restarting its pulse. Text set before the
// start tap is overwritten by the level's own text when OnTapStart shows the prompt.
void UIManager::ChangeTutorialText(std::string text) {
    if (TextLabel* label = tutorialText.Get()) label->SetText(std::move(text));
}

void UIManager::LevelCleared() {
    Show(panelMainUI, false, "panelMainUI");
    Show(panelClear, true, "panelClear");
}

void UIManager::GameOver() {
    Show(panelMainUI, false, "panelMainUI");
    Show(panelGameOver, true, "panelGameOver");
}

// Loads the number exactly as stored, with no increment here, so the stored value must already be
// advanced when the button is tapped. With no GameManager the literal key is used, and with
// nothing stored the number is 0.
void UIManager::OnTapPlayNext() {
    GameManager* gm = GameManager::Instance.Require("GameManager", "UIManager");
    std::string key = gm ? gm->keyLevelNumber : std::string("levelNumber");
    int32_t n = GetEngine().Settings().GetInt(key, 0);
    LoadLevelScene(GetEngine(), n, key);
}

void UIManager::OnTapReplay() {
    Scene& scene = GetScene();
    if (scene.BuildIndex() >= 0) {
        GetEngine().Scenes().LoadScene(scene.BuildIndex());
    } else {
        GetEngine().Scenes().LoadScene(scene.Name());
    }
}

}  // namespace VORLA_COMMON

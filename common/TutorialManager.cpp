#include "common/TutorialManager.h"

#include "common/EventManager.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(TutorialManager)

InstanceRef<TutorialManager> TutorialManager::Instance;

void TutorialManager::Reflect(TypeBuilder<TutorialManager>& type) {
    type.Doc("The tutorial prompt's listener on the bus (all four events); it takes no action.");
}

void TutorialManager::OnCreate() {
    Instance = this;
    onStarted = Callback::Bind<&TutorialManager::Started>(this);
    onCleared = Callback::Bind<&TutorialManager::Cleared>(this);
    onGameOver = Callback::Bind<&TutorialManager::GameOver>(this);
    onTutorialHide = Callback::Bind<&TutorialManager::HideTutorial>(this);
}

void TutorialManager::OnEnable() {
    EventManager::StartListening(TAPPED_START, onStarted);
    EventManager::StartListening(::LEVEL_CLEAR, onCleared);
    EventManager::StartListening(::GAME_OVER, onGameOver);
    EventManager::StartListening(TUTORIAL_HIDE, onTutorialHide);
}

void TutorialManager::OnDisable() {
    EventManager::StopListening(TAPPED_START, onStarted);
    EventManager::StopListening(::LEVEL_CLEAR, onCleared);
    EventManager::StopListening(::GAME_OVER, onGameOver);
    EventManager::StopListening(TUTORIAL_HIDE, onTutorialHide);
}

}  // namespace VORLA_COMMON

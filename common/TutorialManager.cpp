/*
 * Registers this object as the shared Instance and subscribes four handlers to the bus on
 * creation. The handlers have empty bodies in the class, so a raised event reaches this component
 * and changes nothing.
 */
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
    EventManager::Listen(subscriptions_, TAPPED_START, onStarted);
    // The leading :: picks the global names, whatever the enclosing scopes declare under the same
    // ones.
    EventManager::Listen(subscriptions_, ::LEVEL_CLEAR, onCleared);
    EventManager::Listen(subscriptions_, ::GAME_OVER, onGameOver);
    EventManager::Listen(subscriptions_, TUTORIAL_HIDE, onTutorialHide);
}

}  // namespace VORLA_COMMON

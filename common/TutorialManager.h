#pragma once
// TutorialManager: the tutorial prompt's hook into the bus. It listens to all four events and,
// for now, does nothing with them: the prompt's behaviour lives in UIManager.
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

namespace VORLA_COMMON {

class TutorialManager : public Component {
public:
    static void Reflect(TypeBuilder<TutorialManager>& type);
    static InstanceRef<TutorialManager> Instance;

    Callback onStarted, onCleared, onGameOver, onTutorialHide;

    void Started() {}
    void Cleared() {}
    void GameOver() {}
    void HideTutorial() {}

protected:
    void OnCreate() override;
};

}  // namespace VORLA_COMMON

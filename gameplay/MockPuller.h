#pragma once
// MockPuller: the placement marker's facing — the ghost puller always faces the pulled object
// (turning about the vertical only), and its arrow display stays level just above it.
#include "platform/scene/Component.h"

class MockPuller : public Component {
public:
    static void Reflect(TypeBuilder<MockPuller>& type);

    Ref<SceneObject> arrowCanvas;

protected:
    void OnUpdate() override;
};

#pragma once
// Obstacle: a hazard with a solid collider. The main object crashing into it loses the level and
// shows the crash effect.
#include "platform/scene/Component.h"

class Obstacle : public Component {
public:
    static void Reflect(TypeBuilder<Obstacle>& type);

    Ref<SceneObject> particleFX;

protected:
    void OnContact(const Contact& contact) override;
};

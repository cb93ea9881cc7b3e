#pragma once
// Obstacle: a hazard with a solid collider. The main object crashing into it loses the level and
// shows the crash effect.
#include "platform/core/Channel.h"
#include "platform/scene/Component.h"

class Obstacle : public Component {
public:
    static void Reflect(TypeBuilder<Obstacle>& type);

    // The main object crashed, at this world point (for the level's feedback).
    using Crashed = Delegate<Vec3>;
    static Channel<Vec3> OnCrashed;

    Ref<SceneObject> particleFX;

protected:
    void OnContact(const Contact& contact) override;
};

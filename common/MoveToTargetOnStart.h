#pragma once
// MoveToTargetOnStart: before its first frame, starts a timed move of its object from where it
// stands to where `target` stands then, over `time` seconds of game time, at constant speed
// (a linear tween; a slowed clock slows it). The target's later moves are not followed.
#include "platform/scene/Component.h"

class MoveToTargetOnStart : public Component {
public:
    static void Reflect(TypeBuilder<MoveToTargetOnStart>& type);

    Ref<SceneObject> target;
    float time = 0.0f;

protected:
    void OnStart() override;
};

#pragma once
// GroundedRaycaster: the puller's ground probes. Each frame it looks straight down — "NotGround"
// first below means the puller has walked off an edge — and along world -z behind it — an
// "Obstacle" first behind means it can back away no further — and tells its puller, every frame
// the condition holds.
#include "platform/scene/Component.h"

class RopePullerMain;

class GroundedRaycaster : public Component {
public:
    static void Reflect(TypeBuilder<GroundedRaycaster>& type);

    Ref<RopePullerMain> pullerMain;

protected:
    void OnUpdate() override;
};

#pragma once
// RopePullerManager: a second, simpler spawner for level scripting: once opened, it creates a
// puller from its own template two units above a given point.
#include "platform/core/Channel.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"
#include "platform/scene/TemplateRef.h"

class RopePullerManager : public Component {
public:
    static void Reflect(TypeBuilder<RopePullerManager>& type);
    static InstanceRef<RopePullerManager> Instance;

    using AddedRope = Delegate<>;
    static Channel<> OnAddedRope;

    TemplateRef ropePullerTemplate;
    bool hasStartedRope = false;

    void StartedRopePuller();
    void CreateRopePuller(Vec3 pos);

protected:
    void OnCreate() override;
};

#pragma once
// LevelData: the level's configuration record — the puller budget, the strain ratios at which
// ropes snap, how long a rope may stay over its limit, the level's texts, the pullers' skin and
// fall height — and the count of active ropes that picks the tear threshold all ropes use.
#include <string>

#include "platform/assets/Material.h"
#include "platform/core/Channel.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"
#include "platform/scene/TemplateRef.h"

class LevelData : public Component {
public:
    static void Reflect(TypeBuilder<LevelData>& type);
    static InstanceRef<LevelData> Instance;

    // Raised when the puller budget reaches 0.
    using NoMorePullers = Delegate<>;
    static Channel<> NoMorePullersLeft;
    // A tap placed a puller at this point.
    using PullerCreated = Delegate<Vec3>;
    static Channel<Vec3> OnPullerCreated;

    Vec3 pullerOffsetAfterFall;
    float ropeTearValue = 0.0f;
    float ropeTearValueIfMoreThanOneAttached = 0.0f;
    int32_t numOfPuller = 1;
    TemplateRef pullerTemplate;
    bool isRopeCuttingNeededLevel = false;
    float ropeCutWaitTimeOnStretchedToLimit = 1.0f;
    std::string tutorialText = "TAP TO ADD A ROPE PULLER";
    float scalePullerIconCanvas = 0.6f;
    std::string levelText;
    Material skinMat;
    int32_t numberOnActiveRopes = 0;
    float currentRopeTearValue = 0.0f;

    // A rope generator's rope was cut (once per rope).
    void RopeCut();
    // A finished tap on the ground: place a puller there while the budget lasts.
    void CreatePuller(Vec3 pos);
    // Picks the tear threshold from the active-rope count.
    void ChooseTearThreshold();

protected:
    void OnCreate() override;
    void OnStart() override;
};

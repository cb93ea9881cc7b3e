#pragma once
// TapFeedback: every tap during play gets an answer. The touch controls place a puller where
// they can and stay silent where they can't (a rock, no pullers left, the cut button held); this
// component listens to the same touches and, after every frame's updates, answers each tap that
// ended without placing a puller, throwing a rope or taking hold of a rope end to drag, and not
// on the interface: a short buzz (through the SoundManager) and a red mark at the tap that pops
// in and fades, on whatever the tap hit or on the ground's plane.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/LayerMask.h"

namespace VORLA_CONTROLS {

class TapFeedback : public Component {
public:
    static void Reflect(TypeBuilder<TapFeedback>& type);

    Ref<SceneObject> mark;  // shown at a refused tap
    AudioClipRef clip;      // played at a refused tap
    LayerMask mask = LayerMask::DefaultRaycastLayers();
    float markTime = 0.6f;  // seconds the mark stays
    float markScale = 1.0f;
    int32_t refusals = 0;   // taps refused so far
    float markLeft = 0.0f;  // seconds the mark has left

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    void Answered() { answeredFrame_ = Time().frameCount; }
    void PullerCreated(Vec3) { Answered(); }
    void AddedRope(Vec3, Ref<SceneObject> holder);
    void Refuse();

    int64_t answeredFrame_ = -1;
    std::vector<int> worldTouches_;  // touches that began on the world during play
};

}  // namespace VORLA_CONTROLS

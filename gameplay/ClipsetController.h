#pragma once
// ClipsetController: a puller's animation controller. Before its first frame it takes the level's
// shared clip list from AnimationsManager, finds the AnimationPlayer on its object and plays
// IDLE; PlayAnim then plays a clip by ANIMATION_TYPE, at once, replacing the one before.
//
// Order on the puller: put it before RopePullerMain on the same object, so it is set up before
// the puller's own first-frame step (a tapped puller plays PULL on its first frame).
#include <memory>

#include "gameplay/AnimationType.h"
#include "platform/anim/AnimationClip.h"
#include "platform/scene/Component.h"

class AnimationPlayer;
class AnimationState;

class ClipsetController : public Component {
public:
    static void Reflect(TypeBuilder<ClipsetController>& type);

    AnimationClipList animationClips;
    Ref<AnimationPlayer> clipsetComponent;
    // The playing state of the clip played last (null before any).
    std::shared_ptr<AnimationState> clipsetState;

    void SetUp(SceneObject& obj);
    // A type with no clip in the list plays nothing (one error names what is missing).
    void PlayAnim(ANIMATION_TYPE animationType);

    void DumpState(Json& out) const override;

protected:
    void OnStart() override;
};

#pragma once
// ClipsetPlayer: plays clips on a character's AnimationPlayer in three ways — plainly
// (PlayLoopAnimation: whether it repeats is the clip's own setting), with a log line
// "<clip> ended" when the clip ends (PlayAnimation), or as a routine that waits for the end,
// writes the same line and then calls back once (PlayAnimationWithCallback; the caller starts
// it). Every play remembers the player in `clipset`.
#include "platform/anim/AnimationClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"
#include "platform/scene/Routine.h"

class AnimationPlayer;

namespace VORLA_COMMON {

class ClipsetPlayer : public Component {
public:
    static void Reflect(TypeBuilder<ClipsetPlayer>& type);
    static InstanceRef<ClipsetPlayer> Instance;

    Ref<AnimationPlayer> clipset;
    AnimationClipRef clip;

    void PlayLoopAnimation(Ref<AnimationPlayer> player, const AnimationClipRef& clipToPlay);
    void PlayAnimation(Ref<AnimationPlayer> player, const AnimationClipRef& clipToPlay);
    // Not started: run it with StartRoutine. Arguments are taken by value, so the routine owns
    // them for as long as it waits.
    Routine PlayAnimationWithCallback(Ref<AnimationPlayer> player, AnimationClipRef clipToPlay, Callback callbackFunc);

protected:
    void OnCreate() override;
    void OnEnable() override;
};

}  // namespace VORLA_COMMON

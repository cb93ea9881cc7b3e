/*
 * Starts clips on whichever player the caller names and remembers that player in clipset. The
 * entry points differ in how they treat the clip's end: activation and the loop method ignore it,
 * PlayAnimation hangs a callback on the returned state, and the routine polls that state until it
 * has ended.
 */
#include "common/ClipsetPlayer.h"

#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(ClipsetPlayer)

InstanceRef<ClipsetPlayer> ClipsetPlayer::Instance;

void ClipsetPlayer::Reflect(TypeBuilder<ClipsetPlayer>& type) {
    type.Doc("Plays animation clips on an AnimationPlayer: plainly, with an \"<clip> ended\" log line, or as a "
             "routine that calls back when the clip has ended. Plays `clip` on `clipset` when activated.");
    type.Field("clipset", &ClipsetPlayer::clipset, "the animation player played on last");
    type.Field("clip", &ClipsetPlayer::clip, "clip played on activation");
    type.Method("PlayLoopAnimation", &ClipsetPlayer::PlayLoopAnimation,
                "play a clip on an animation player: [{\"ref\": id}, \"CLIP\"]");
    type.Method("PlayAnimation", &ClipsetPlayer::PlayAnimation, "the same, logging \"<clip> ended\" when it ends");
}

void ClipsetPlayer::OnCreate() { Instance = this; }

void ClipsetPlayer::OnEnable() {
    // Without a clip there is nothing to start, so an unset clipset is an error only when a clip
    // is given.
    if (!clip) return;
    if (AnimationPlayer* p = clipset.Get()) {
        p->Play(clip);
    } else {
        Log::Error("ClipsetPlayer on " + Object().Path() + ": clipset is not set");
    }
}

void ClipsetPlayer::PlayLoopAnimation(Ref<AnimationPlayer> player, const AnimationClipRef& clipToPlay) {
    // Stored before the null check, so passing an empty reference also clears the remembered
    // player.
    clipset = player;
    if (AnimationPlayer* p = player.Get()) p->Play(clipToPlay);
}

void ClipsetPlayer::PlayAnimation(Ref<AnimationPlayer> player, const AnimationClipRef& clipToPlay) {
    clipset = player;
    AnimationPlayer* p = player.Get();
    if (!p) return;
    std::shared_ptr<AnimationState> state = p->Play(clipToPlay);
    if (!state) return;
    std::string line = clipToPlay.Name() + " ended";
    // The lambda owns a copy of the finished text, because clipToPlay is the caller's reference
    // and may be gone by the time the clip ends.
    state->SetEndCallback(Callback::FromFunction([line] { Log::Info(line); }));
}

// The parameters are taken by value so that they live in the routine's frame: the clip's name and
// the callback are still needed after the wait, when a caller's temporaries would be gone.
Routine ClipsetPlayer::PlayAnimationWithCallback(Ref<AnimationPlayer> player, AnimationClipRef clipToPlay,
                                                 Callback callbackFunc) {
    clipset = player;
    AnimationPlayer* p = player.Get();
    std::shared_ptr<AnimationState> state = p ? p->Play(clipToPlay) : nullptr;
    if (!state) {
        Log::Error("ClipsetPlayer: nothing to wait for (" + std::string(p ? "no clip" : "no animation player") + ")");
        // Ends without running callbackFunc, so a caller that chains its next step on the callback
        // gets only the log line when nothing could be played.
        co_return;
    }
    // `state` lives in the routine's frame; the condition only borrows it (a lambda holding a
    // shared_ptr inside the co_await expression trips a GCC 12 coroutine bug).
    const AnimationState* watched = state.get();
    co_await WaitUntil{[watched] { return watched->HasEnded(); }};
    Log::Info(clipToPlay.Name() + " ended");
    callbackFunc();
}

}  // namespace VORLA_COMMON

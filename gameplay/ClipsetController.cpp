/*
 * Connects a puller to the shared clips and to the player that shows them. SetUp fetches the list,
 * then the player, then starts IDLE; later calls to PlayAnim use what SetUp stored, so they need
 * it to have run. The state returned by the player is kept and written out by DumpState.
 */
#include "gameplay/ClipsetController.h"

#include "gameplay/AnimationsManager.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(ClipsetController)

void ClipsetController::Reflect(TypeBuilder<ClipsetController>& type) {
    type.Doc("A puller's animation controller: takes the level's shared clip list (AnimationsManager) and the "
             "AnimationPlayer on its object before its first frame, plays IDLE, then plays clips by ANIMATION_TYPE. "
             "Put it before RopePullerMain on the puller.");
    type.Field("animationClips", &ClipsetController::animationClips, "the clip list in use (the manager's, shared)");
    type.Field("clipsetComponent", &ClipsetController::clipsetComponent, "the animation player it plays on");
    type.Method("PlayAnim", &ClipsetController::PlayAnim, "play the clip of an ANIMATION_TYPE");
}

void ClipsetController::OnStart() { SetUp(Object()); }

void ClipsetController::SetUp(SceneObject& obj) {
    if (AnimationsManager* m = AnimationsManager::Instance.Require("AnimationsManager", "ClipsetController")) {
        // obj only decides which list is returned; the player below is looked up on the
        // component's own object.
        animationClips = m->ReturnAnimationList(obj);
    } else {
        // With an empty list the PlayAnim call below finds no clip and logs that, so setup ends
        // without an animation.
        animationClips = AnimationClipList{};
    }
    // Must be stored before PlayAnim(IDLE), which reads it.
    clipsetComponent = Ref<AnimationPlayer>(GetComponent<AnimationPlayer>());
    PlayAnim(IDLE);
}

void ClipsetController::PlayAnim(ANIMATION_TYPE animationType) {
    AnimationClipRef clip = animationClips.At(animationType);
    // Both early returns leave clipsetState as it was, so after a failed call it still describes
    // the clip played before.
    if (!clip) {
        Log::Error("ClipsetController on " + Object().Path() + ": no clip for " + std::string(EnumName(animationType)) +
                   " (the clip list has " + std::to_string(animationClips.Size()) + ")");
        return;
    }
    AnimationPlayer* player = clipsetComponent.Get();
    if (!player) {
        Log::Error("ClipsetController on " + Object().Path() + ": no AnimationPlayer on the object");
        return;
    }
    clipsetState = player->Play(clip);
}

void ClipsetController::DumpState(Json& out) const {
    // Stays null in the dump until a clip has been played, which tells "never played" from "played
    // and stopped".
    Json s = nullptr;
    if (clipsetState) {
        s = Json::object();
        s["clip"] = clipsetState->clip.Name();
        s["time"] = FloatForJson(static_cast<float>(clipsetState->time));
        s["playing"] = clipsetState->playing;
    }
    out["clipsetState"] = s;
}

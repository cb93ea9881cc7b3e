/*
 * Applies a clip's keyframes to descendants of the player's object, found by name. Play installs a
 * state; OnUpdate moves that state's clock, and OnLateUpdate samples the clip at the resulting
 * time and writes the part transforms. Bindings cache each found part with the transform it had
 * before this player first posed it, and they outlive a change of clip, so ResetToRest can undo
 * what earlier clips wrote.
 */
#include "platform/anim/AnimationPlayer.h"

#include "platform/scene/GameTime.h"
#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(AnimationPlayer)

void AnimationPlayer::Reflect(TypeBuilder<AnimationPlayer>& type) {
    type.Doc("Plays keyframed animation clips (assets/anims) on the named parts below its object; a play replaces "
             "the current clip at once.");
    type.Field("clip", &AnimationPlayer::clip, "clip played when the player starts (unless another was played first)");
}

namespace {
// Depth first: a child's whole subtree is searched before its next sibling, so the first of
// several equal names in that order wins. The root itself isn't tested.
SceneObject* FindPart(SceneObject& root, const std::string& name) {
    for (Transform* child : root.GetTransform().Children()) {
        SceneObject& c = child->Object();
        if (c.name == name) return &c;
        if (SceneObject* found = FindPart(c, name)) return found;
    }
    return nullptr;
}
}  // namespace

std::shared_ptr<AnimationState> AnimationPlayer::Play(const AnimationClipRef& newClip) {
    if (!newClip) return nullptr;
    if (state_ && state_->playing && state_->clip == newClip) {
        state_->SetEndCallback({});
        return state_;
    }
    // Callers may still hold the old state; clearing the flag makes its HasEnded true.
    if (state_) state_->playing = false;
    ResetToRest();
    state_ = std::make_shared<AnimationState>();
    state_->clip = newClip;
    state_->endTime = newClip->length;
    return state_;
}

// The state stays in place, so ApplyPose keeps writing the pose at the stopped time.
void AnimationPlayer::Stop() {
    if (state_) state_->playing = false;
}

void AnimationPlayer::OnStart() {
    if (!state_ && clip) Play(clip);
}

void AnimationPlayer::OnUpdate() {
    if (state_) {
        std::shared_ptr<AnimationState> keep = state_;  // the end callback may replace it
        keep->Advance(Time().deltaTime);
    }
}

void AnimationPlayer::OnLateUpdate() { ApplyPose(); }

// The result points into bindings_, so a later push_back can invalidate it. When a bound object is
// gone, the name is searched again but the first rest pose is kept.
AnimationPlayer::Binding* AnimationPlayer::Bind(const std::string& part) {
    for (Binding& b : bindings_) {
        if (b.part != part) continue;
        if (!b.object) {
            SceneObject* o = FindPart(Object(), part);
            if (!o) return nullptr;
            b.object = Ref<SceneObject>(o);
        }
        return &b;
    }
    SceneObject* o = FindPart(Object(), part);
    if (!o) return nullptr;
    const Transform& t = o->GetTransform();
    bindings_.push_back({part, Ref<SceneObject>(o), t.LocalPosition(), t.LocalRotation(), t.LocalScale()});
    return &bindings_.back();
}

void AnimationPlayer::ApplyPose() {
    if (!state_ || !state_->clip) return;
    const AnimationClip& c = *state_->clip.Get();
    float t = c.ClipTime(state_->time);
    for (const AnimationClip::Track& track : c.tracks) {
        Binding* b = Bind(track.part);
        if (!b) continue;
        Transform& tr = b->object->GetTransform();
        AnimationClip::Pose p = AnimationClip::Sample(track, t);
        if (p.position) tr.SetLocalPosition(*p.position);
        if (p.rotation) tr.SetLocalRotation(*p.rotation);
        if (p.scale) tr.SetLocalScale(*p.scale);
    }
}

void AnimationPlayer::ResetToRest() {
    for (Binding& b : bindings_) {
        if (SceneObject* o = b.object.Get()) {
            Transform& tr = o->GetTransform();
            tr.SetLocalPosition(b.restPosition);
            tr.SetLocalRotation(b.restRotation);
            tr.SetLocalScale(b.restScale);
        }
    }
}

void AnimationPlayer::DumpState(Json& out) const {
    out["currentClip"] = state_ ? Json(state_->clip.Name()) : Json(nullptr);
    out["time"] = state_ ? FloatForJson(static_cast<float>(state_->time)) : 0.0;
    out["playing"] = state_ && state_->playing;
}

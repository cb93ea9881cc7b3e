#pragma once
// AnimationPlayer: plays keyframed clips on the parts (named descendant objects) of its object.
//
//  - Play(clip) starts the clip at once and replaces the one before (no blending): the previous
//    state stops playing, without its end callback, and parts the new clip does not animate go
//    back to the pose they had when first animated. Playing the clip that is already playing
//    keeps its state and time (so a looping idle does not stutter) but clears its end callback.
//    An empty clip plays nothing and returns null.
//  - Time advances in OnUpdate by the frame's scaled game time; the pose is applied in
//    OnLateUpdate, after everything that may have played a clip this frame.
//  - The dump shows the current clip, its time and whether it plays.
//
// For the renderer: nothing to draw here — the parts' transforms carry the pose (see
// CharacterRig for the meshes).
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationState.h"
#include "platform/scene/Component.h"

class AnimationPlayer : public Component {
public:
    static void Reflect(TypeBuilder<AnimationPlayer>& type);

    // Played when the player starts, unless something played a clip before.
    AnimationClipRef clip;

    std::shared_ptr<AnimationState> Play(const AnimationClipRef& clip);
    void Stop();
    const std::shared_ptr<AnimationState>& CurrentState() const { return state_; }
    std::string CurrentClipName() const { return state_ ? state_->clip.Name() : std::string(); }

    void DumpState(Json& out) const override;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    struct Binding {
        std::string part;
        Ref<SceneObject> object;
        Vec3 restPosition;
        Quat restRotation;
        Vec3 restScale;
    };
    Binding* Bind(const std::string& part);
    void ApplyPose();
    void ResetToRest();

    std::shared_ptr<AnimationState> state_;
    std::vector<Binding> bindings_;
};

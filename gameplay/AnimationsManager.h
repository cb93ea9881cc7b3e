#pragma once
// AnimationsManager: the level's one clip list that every puller shares, in ANIMATION_TYPE
// order (IDLE, PULL, FALL_DOWN, RUN, WIN). Pullers hold the list itself, not a copy: replacing
// a clip in it changes it for all of them. The level must create it before any puller is set up.
#include "platform/anim/AnimationClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

class AnimationsManager : public Component {
public:
    static void Reflect(TypeBuilder<AnimationsManager>& type);
    static InstanceRef<AnimationsManager> Instance;

    AnimationClipList characterAnimations;

    // The shared list when `obj` carries a ClipsetController, otherwise a new empty list.
    AnimationClipList ReturnAnimationList(const SceneObject& obj) const;

protected:
    void OnCreate() override;
};

#pragma once
// Tween: the tween library's front door. Each call starts a tween on the target's scene (see
// TweenSystem.h for the rules) and returns its handle for chaining:
//
//   Tween::ScaleTo(label.Object(), {0.85f, 0.85f, 0.85f}, 0.5f)
//       .SetLoops(10, LoopType::Yoyo)
//       .OnComplete(Callback::Bind<&UIManager::CompletedTutorialJumpTween>(this));
//   FadeText(label, 0.0f, 5.0f);                  (platform/ui/UIFade.h)
//   Tween::MoveTo(Object(), target, 2.0f).SetEase(Ease::Linear);
#include "platform/anim/TweenSystem.h"

class Tween {
public:
    // Local scale from its current value to `to`.
    static TweenHandle ScaleTo(SceneObject& object, Vec3 to, float duration);
    // World position from its current value to `to`.
    static TweenHandle MoveTo(SceneObject& object, Vec3 to, float duration);
    static TweenHandle LocalMoveTo(SceneObject& object, Vec3 to, float duration);
    // Any float property, through a setter bound to a component; dies with that component.
    static TweenHandle FloatTo(Scene& scene, Delegate<float> setter, float from, float to, float duration);
};

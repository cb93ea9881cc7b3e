/*
 * Packs each request into a TweenData and adds it to the TweenSystem of the scene concerned. The
 * transform tweens share one helper and read their start value at the call, not when the tween
 * first advances.
 */
#include "platform/anim/Tween.h"

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace {
TweenHandle TransformTween(SceneObject& object, TweenKind kind, Vec3 from, Vec3 to, float duration) {
    TweenData t;
    t.kind = kind;
    t.target = Ref<EngineObject>(&object);
    t.from = from;
    t.to = to;
    t.duration = duration;
    return object.GetScene().System<TweenSystem>().Add(std::move(t));
}
}  // namespace

TweenHandle Tween::ScaleTo(SceneObject& object, Vec3 to, float duration) {
    return TransformTween(object, TweenKind::LocalScale, object.GetTransform().LocalScale(), to, duration);
}

TweenHandle Tween::MoveTo(SceneObject& object, Vec3 to, float duration) {
    return TransformTween(object, TweenKind::Position, object.GetTransform().Position(), to, duration);
}

TweenHandle Tween::LocalMoveTo(SceneObject& object, Vec3 to, float duration) {
    return TransformTween(object, TweenKind::LocalPosition, object.GetTransform().LocalPosition(), to, duration);
}

TweenHandle Tween::FloatTo(Scene& scene, Delegate<float> setter, float from, float to, float duration) {
    TweenData t;
    t.kind = TweenKind::Float;
    // The owner is read before the next line moves from the setter.
    t.target = Ref<EngineObject>(setter.Owner());
    t.setter = std::move(setter);
    // Only x carries the float; Apply passes v.x to the setter.
    t.from = {from, 0, 0};
    t.to = {to, 0, 0};
    t.duration = duration;
    return scene.System<TweenSystem>().Add(std::move(t));
}

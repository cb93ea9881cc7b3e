#pragma once
// FollowCamera: moves its object (a camera) to keep a weighted set of targets in view.
//
// Each target has a horizontal and a vertical influence: the focus point's x and z are the
// targets' positions averaged with their horizontal influences, its y with their vertical ones.
// A target's weight ramps from 0 to 1 over its transition duration, so a new target draws the
// camera over gradually; its offset (x right, y up, in world units) shifts the point it
// contributes. The camera sits at `offset` from the focus — pulled back further the more the
// targets spread out — looks at the focus, and gets there smoothly (a critically damped spring
// with `smoothTime`). It only moves while enabled: switching the component on starts following
// from wherever the camera stands.
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

class FollowCamera : public Component {
public:
    static void Reflect(TypeBuilder<FollowCamera>& type);

    Vec3 offset{0.0f, 30.0f, -30.0f};
    float smoothTime = 0.6f;
    float zoomPerUnitSpread = 0.5f;
    bool lookAtFocus = true;

    void AddTarget(Ref<SceneObject> target, float horizontalInfluence, float verticalInfluence,
                   float transitionDuration, Vec2 targetOffset);
    void RemoveTarget(const SceneObject& target);
    size_t TargetCount() const { return targets_.size(); }
    // The point the camera frames now; false when no live target has influence.
    bool Focus(Vec3& out) const;

    void DumpState(Json& out) const override;

protected:
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    struct Target {
        Ref<SceneObject> object;
        float horizontal, vertical, duration;
        Vec2 offset;
        float age = 0.0f;
    };
    float Spread(Vec3 focus) const;

    std::vector<Target> targets_;
    Vec3 velocity_;
};

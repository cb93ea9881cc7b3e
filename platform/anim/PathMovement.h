#pragma once
// PathMovement: moves its object through a list of stops at its own speed.
//
// Each element's position is an offset from where the object stood when the component started
// (its origin), so one path serves an object wherever the level puts it. The object travels
// from where it is to the current element in a straight line at `speed` units per second, with
// `ease` shaping each leg (a leg's duration is its length / speed; easing only redistributes the
// motion within it), waits the element's waitTime, then heads for the next one. After the last
// element: Once stops (isMoving false), Loop heads back to the first, PingPong turns round.
// With keepHeight the object keeps its own height and moves in x and z only (a cart following
// points drawn on uneven ground).
//
// Time left over when a leg ends in the middle of a frame carries on into the next leg, so the
// distance covered doesn't depend on the frame rate. SetPath replaces the path and restarts it:
// the object heads for the first element from wherever it is.
#include <vector>

#include "platform/anim/Ease.h"
#include "platform/anim/PathElement.h"
#include "platform/scene/Component.h"

class PathMovement : public Component {
public:
    static void Reflect(TypeBuilder<PathMovement>& type);

    float speed = 5.0f;  // units per second
    PathCycle cycle = PathCycle::Once;
    Ease ease = Ease::Linear;
    bool keepHeight = false;
    std::vector<PathElement> path;
    bool isMoving = true;
    int32_t currentIndex = 0;  // the element being approached (or waited at)

    // Replaces the path, enables movement and restarts from the first element.
    void SetPath(std::vector<PathElement> elements);
    // Where element `index` lies in the world.
    Vec3 ElementWorldPosition(int32_t index) const;
    Vec3 Origin() const { return origin_; }

    void DumpState(Json& out) const override;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void CaptureOrigin();
    void BeginLeg();
    void Arrive();
    void Advance();

    Vec3 origin_;
    bool hasOrigin_ = false;
    bool inLeg_ = false;
    Vec3 legFrom_, legTo_;
    float legLength_ = 0.0f;
    float legProgress_ = 0.0f;  // 0..1 along the current leg, before easing
    float waitLeft_ = 0.0f;
    int32_t step_ = 1;  // +1 forward, -1 on the way back of a ping-pong
};

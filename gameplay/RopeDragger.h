#pragma once
// RopeDragger: a rope end the player drags to the main object. Before the first frame a
// temporary rope is built from the end to the temporary puller (`ropePuller`) in the dragging
// generator's own solver, with its length cursor at the end, so rope paid out appears where the
// finger is. While the drag is on (DragAlongPlane.Instance.FollowingCursor) the rope pays out by
// time — extendSpeed units per second, however far the end travels. When the end reaches the
// main object (MainObjectPulled's trigger hook calls AttachToObjectToPull) the drag stops, the
// end stops catching rays and presses (layer 2), and in the frame's late phase the temporary
// rope, the temporary puller and the end are switched off and the final puller sets up its own
// rope. The end is inactive from then on, so the hand-over happens once.
//
// On the same object: the tag "RopeDragger", a collider, a RopeCollider and a DragAlongPlane.
#include "platform/scene/Component.h"

class Rope;
class RopeCursor;
class RopePuller;

class RopeDragger : public Component {
public:
    static void Reflect(TypeBuilder<RopeDragger>& type);

    static constexpr int kAttachedLayer = 2;  // skipped by ray casts and pointer presses

    Ref<SceneObject> ropePuller;
    float extendSpeed = 1.0f;
    Ref<RopePuller> ropePullerFinal;
    Ref<RopeCursor> cursor;
    Ref<Rope> rope;
    bool destroyOldRope = false;
    bool isAttached = false;

    void AttachToObjectToPull();

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
};

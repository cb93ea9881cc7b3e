/*
 * Feeds rope out behind a dragged end and passes the pull on to another puller once the end has
 * arrived. OnStart fills `rope` and `cursor`, OnUpdate lengthens the rope through them while the
 * drag follows the pointer, and AttachToObjectToPull only stops the drag, changes the layer and
 * sets flags, leaving the switch itself to OnLateUpdate.
 */
#include "gameplay/RopeDragger.h"

#include "controls/DragAlongPlane.h"
#include "gameplay/RopeGeneratorDragging.h"
#include "gameplay/RopePuller.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeCursor.h"

using VORLA_CONTROLS::DragAlongPlane;

REGISTER_COMPONENT(RopeDragger)

void RopeDragger::Reflect(TypeBuilder<RopeDragger>& type) {
    type.Doc("A rope end the player drags (with DragAlongPlane) to the main object; tag its object \"RopeDragger\" "
             "and give it a collider and a RopeCollider. A temporary rope runs from it to ropePuller and pays out "
             "extendSpeed units a second while the drag lasts; touching the main object hands over to "
             "ropePullerFinal at the end of the frame.");
    type.Field("ropePuller", &RopeDragger::ropePuller,
               "the temporary puller at the far end of the temporary rope (with a RopeCollider)");
    type.Field("extendSpeed", &RopeDragger::extendSpeed, "rope paid out while dragging, units per second");
    type.Field("ropePullerFinal", &RopeDragger::ropePullerFinal, "the puller that takes over");
    type.Field("cursor", &RopeDragger::cursor, "the temporary rope's length cursor");
    type.Field("rope", &RopeDragger::rope, "the temporary rope");
    type.Field("destroyOldRope", &RopeDragger::destroyOldRope, "the hand-over is due at the end of the frame");
    type.Field("isAttached", &RopeDragger::isAttached, "the end has reached the main object");
}

void RopeDragger::OnStart() {
    RopeGeneratorDragging* generator = RopeGeneratorDragging::Instance.Require("RopeGeneratorDragging", "RopeDragger");
    SceneObject* puller = ropePuller.Get();
    RopeCollider* start = GetComponent<RopeCollider>();
    RopeCollider* end = puller ? puller->GetComponent<RopeCollider>() : nullptr;
    if (!generator) return;
    // GenerateRope takes both colliders by reference, so they are settled first. Returning here
    // leaves `rope` and `cursor` as they were; while those are empty, OnUpdate pays nothing out.
    if (!start || !end) {
        Log::Error("RopeDragger " + Object().Path() + ": needs a RopeCollider on its object and on ropePuller");
        return;
    }
    Rope* built = generator->GenerateRope(GetTransform().Position(), puller->GetTransform().Position(), *start, *end);
    if (!built) return;
    rope = Ref<Rope>(built);
    cursor = Ref<RopeCursor>(built->GetComponent<RopeCursor>());
}

void RopeDragger::OnUpdate() {
    if (isAttached) return;
    DragAlongPlane* drag = DragAlongPlane::Instance.Require("DragAlongPlane", "RopeDragger");
    Rope* r = rope.Get();
    RopeCursor* c = cursor.Get();
    if (!drag || !drag->FollowingCursor || !r || !c) return;
    // Grows from the present rest length, so the steps add up: extendSpeed 2 with a deltaTime of
    // 0.02 adds 0.04 a frame, 2 units over a second.
    c->ChangeLength(r->RestLength() + extendSpeed * Time().deltaTime);
}

void RopeDragger::AttachToObjectToPull() {
    isAttached = true;
    if (DragAlongPlane* drag = DragAlongPlane::Instance.Require("DragAlongPlane", "RopeDragger")) drag->StopDragging();
    Object().SetLayer(kAttachedLayer);
    destroyOldRope = true;
}

void RopeDragger::OnLateUpdate() {
    // The flag is not reset below: switching this object off is what keeps later frames from
    // repeating the hand-over. The current call still runs on to SetUp.
    if (!destroyOldRope) return;
    if (Rope* r = rope.Get()) r->Object().SetActive(false);
    if (SceneObject* puller = ropePuller.Get()) puller->SetActive(false);
    Object().SetActive(false);
    // Comes after the temporary pieces are switched off, so the old rope is no longer active when
    // the final one is built.
    if (RopePuller* final = ropePullerFinal.Get()) {
        final->SetUp();
    } else {
        Log::Error("RopeDragger " + Object().Path() + ": ropePullerFinal is not set; nobody takes the rope over");
    }
}

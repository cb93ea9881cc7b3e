/*
 * Ties a physics collider to the rope simulation: it enrols with the scene's RopeWorld while
 * enabled and supplies the moving frame that ropes see. The frame is looked up afresh on each
 * call, so it follows changes of the attached rigid body. RememberPose stores that frame's pose,
 * and FrameBody later turns the stored and the current pose into the start and end of one sweep.
 */
#include "platform/rope/RopeCollider.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rope/RopeWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(RopeCollider)

void RopeCollider::Reflect(TypeBuilder<RopeCollider>& type) {
    type.Doc("The collider a rope pin attaches to and rope particles collide with (the physics collider on "
             "this object).");
    type.Field("filter", &RopeCollider::filter,
               "collision filter word: category bit in the low 16 bits, mask of particle categories it collides "
               "with in the high 16 (-65535 = category 0, collides with everything)");
}

void RopeCollider::OnEnable() {
    // Taken before registering, so the first rope step after enabling sweeps from here and not
    // from a pose stored before an earlier disable.
    RememberPose();
    GetScene().System<RopeWorld>().Register(*this);
}

void RopeCollider::OnDisable() {
    if (RopeWorld* w = GetScene().FindSystem<RopeWorld>()) w->Unregister(*this);
}

Collider* RopeCollider::PhysicsCollider() const { return Object().GetComponent<Collider>(); }

const SceneObject& RopeCollider::FrameObject() const {
    if (Collider* c = PhysicsCollider(); c && c->IsActiveAndEnabled()) {
        if (Rigidbody* rb = c->AttachedRigidbody()) return rb->Object();
    }
    return Object();
}

RopeBody RopeCollider::FrameBody() const {
    // The frame's pose now, and where it was when the last rope step ended: a frame moved by
    // its transform (a kinematic holder carried by its puller) then sweeps through the substeps.
    const Transform& t = FrameObject().GetTransform();
    RopeBody b = RopeBody::Fixed(t.Position(), t.Rotation());
    // A pose stored for another frame object is ignored: after a change of rigid body, the sweep
    // would otherwise run between two unrelated objects.
    if (hasLastPose_ && lastFrame_ == &FrameObject()) {
        b.startPosition = lastPosition_;
        b.startRotation = lastRotation_;
    }
    return b;
}

void RopeCollider::RememberPose() {
    const Transform& t = FrameObject().GetTransform();
    lastPosition_ = t.Position();
    lastRotation_ = t.Rotation();
    lastFrame_ = &FrameObject();
    hasLastPose_ = true;
}

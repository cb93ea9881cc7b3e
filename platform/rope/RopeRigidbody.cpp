/*
 * Converts between a Rigidbody, posed by its object's origin, and a RopeBody, posed by its centre
 * of mass. BuildBody captures the motion of the finished rigid-body step, and WriteBack returns
 * the ropes' response. BuildBody needs a Rigidbody on the object, which MovesWithRopes checks.
 */
#include "platform/rope/RopeRigidbody.h"

#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(RopeRigidbody)

void RopeRigidbody::Reflect(TypeBuilder<RopeRigidbody>& type) {
    type.Doc("Couples the Rigidbody on this object to the ropes: pins and rope contacts move it.");
    type.Field("kinematicForParticles", &RopeRigidbody::kinematicForParticles,
               "while set, ropes treat the body as immovable");
}

Rigidbody* RopeRigidbody::Body() const { return Object().GetComponent<Rigidbody>(); }

bool RopeRigidbody::MovesWithRopes() const {
    Rigidbody* rb = Body();
    return IsActiveAndEnabled() && !kinematicForParticles && rb && rb->IsDynamic() && rb->InverseMass() > 0.0f;
}

RopeBody RopeRigidbody::BuildBody() const {
    Rigidbody& rb = *Body();
    RopeBody b;
    Vec3 position = rb.Position();
    Quat rotation = rb.Rotation();
    Vec3 com = rb.WorldCenterOfMass();
    // The centre of mass in the object's frame carries the start pose to the start centre.
    Vec3 comLocal = rotation.Inverse() * (com - position);
    b.startRotation = rb.StepStartRotation();
    b.startPosition = rb.StepStartPosition() + b.startRotation * comLocal;
    b.endPosition = com;
    b.endRotation = rotation;
    b.dynamic = true;
    b.inverseMass = rb.InverseMass();
    b.linearFactor = rb.LinearFactor();
    b.angularFactor = rb.AngularFactor();
    // Applying the world inverse inertia to each unit axis yields the matrix's columns.
    RopeMat3 world = RopeMat3::FromColumns(rb.InverseInertiaWorldTimes({1, 0, 0}),
                                           rb.InverseInertiaWorldTimes({0, 1, 0}),
                                           rb.InverseInertiaWorldTimes({0, 0, 1}));
    RopeMat3 r = RopeMat3::FromRotation(rotation);
    // Held in the body's own frame, the tensor stays valid while the solver turns the body. After
    // a quarter turn about z, its local x entry is the world y entry.
    b.inverseInertiaLocal = r.Transposed() * world * r;
    return b;
}

void RopeRigidbody::WriteBack(const RopeBody& body) const {
    Rigidbody* rb = Body();
    if (!rb) return;
    Vec3 dv = body.LinearVelocityChange(), dw = body.AngularVelocityChange();
    if (body.offset == Vec3{} && dv == Vec3{} && dw == Vec3{} && body.turn == Quat::Identity())
        return;  // untouched: let it sleep
    Vec3 position = rb->Position();
    Quat rotation = rb->Rotation();
    Vec3 comLocal = rotation.Inverse() * (rb->WorldCenterOfMass() - position);
    // Steps back from centre to origin: a centre at (0, 5, 0), offset (0, 1, 0) locally and turned
    // 90° about z, puts the origin at (1, 5, 0).
    rb->SetPose(body.position - body.rotation * comLocal, body.rotation);
    // Added rather than assigned, so the velocity from the rigid-body step is kept.
    rb->SetVelocity(rb->Velocity() + dv);
    rb->SetAngularVelocity(rb->AngularVelocity() + dw);
}

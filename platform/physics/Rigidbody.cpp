/*
 * Connects a component's reflected settings to its body in the Bullet simulation, with two ways of
 * acting on that body. AddForce and AddTorque only add to pending sums, which the fixed step
 * consumes, while the velocity setters, ApplyImpulseAtPoint and SetPose reach Bullet at once.
 * Those immediate calls get the body through Built, which may run a whole Sync first. They then
 * store what they wrote in the entry's synced copies, so that the next sync doesn't mistake it for
 * a change made by game code.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsEntries.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Scene.h"

REGISTER_COMPONENT(Rigidbody)

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& type) {
    type.Doc("Makes the object a rigid body: moved by gravity, forces and contacts (or, kinematic, by its transform).");
    type.Field("mass", &Rigidbody::mass, "kilograms");
    type.Field("drag", &Rigidbody::drag, "linear damping per second");
    type.Field("angularDrag", &Rigidbody::angularDrag, "angular damping per second");
    type.Field("useGravity", &Rigidbody::useGravity, "the project's gravity acts on it");
    type.Field("isKinematic", &Rigidbody::isKinematic, "moved by its transform only; pushes but is not pushed");
    type.Field("freezePositionX", &Rigidbody::freezePositionX, "keeps its world x");
    type.Field("freezePositionY", &Rigidbody::freezePositionY, "keeps its world y");
    type.Field("freezePositionZ", &Rigidbody::freezePositionZ, "keeps its world z");
    type.Field("freezeRotationX", &Rigidbody::freezeRotationX, "no rotation about the world x axis");
    type.Field("freezeRotationY", &Rigidbody::freezeRotationY, "no rotation about the world y axis");
    type.Field("freezeRotationZ", &Rigidbody::freezeRotationZ, "no rotation about the world z axis");
    type.Field("velocity", &Rigidbody::velocity, "m/s");
    type.Field("angularVelocity", &Rigidbody::angularVelocity, "rad/s about the world axes");
    type.Validate([](const Rigidbody& rb, const ReadContext& ctx) {
        // Written as a negated comparison so that NaN fails too. A kinematic body may have mass 0,
        // since InverseMass returns 0 for it before dividing.
        if (!rb.isKinematic && !(rb.mass > 0.0f)) {
            ctx.Child("mass").Fail("a mass greater than 0 (the body is dynamic)", FloatForJson(rb.mass));
        }
        if (!(rb.drag >= 0.0f)) ctx.Child("drag").Fail("a drag of 0 or more", FloatForJson(rb.drag));
        if (!(rb.angularDrag >= 0.0f))
            ctx.Child("angularDrag").Fail("a drag of 0 or more", FloatForJson(rb.angularDrag));
    });
}

void Rigidbody::OnEnable() {
    world_ = &GetScene().System<PhysicsWorld>();
    world_->Register(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(*this);
    world_ = nullptr;
    // Pushes gathered but not yet applied are dropped, so enabling the body again doesn't release
    // an old force.
    pendingForce_ = pendingImpulse_ = pendingTorque_ = pendingAngularImpulse_ = Vec3{};
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    // Without an entry the push is lost, not kept for later. One non-finite vector would spoil the
    // whole sum.
    if (!entry_ || !IsFinite(force)) return;
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        // Multiplying by mass cancels the later division: at mass 2, an acceleration of 3 adds a
        // force of 6, which gives 3 again.
        case ForceMode::Acceleration: pendingForce_ += force * mass; break;
        case ForceMode::Impulse: pendingImpulse_ += force; break;
        case ForceMode::VelocityChange: pendingImpulse_ += force * mass; break;
    }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!entry_ || !IsFinite(torque)) return;
    // Acceleration and VelocityChange are about the body's own inertia: applied as torques
    // scaled by the inertia would need the tensor, so they are taken per unit mass here.
    switch (mode) {
        case ForceMode::Force: pendingTorque_ += torque; break;
        case ForceMode::Acceleration: pendingTorque_ += torque * mass; break;
        case ForceMode::Impulse: pendingAngularImpulse_ += torque; break;
        case ForceMode::VelocityChange: pendingAngularImpulse_ += torque * mass; break;
    }
}

// [SECTION] Immediate access

namespace {
// The world built this body (and its shape) already; otherwise build it now.
PhysicsBodyEntry* Built(PhysicsWorld* world, PhysicsBodyEntry* entry) {
    // Sync can leave the entry out of the world, so callers must handle null.
    if (entry && entry->needsRebuild && world) world->Sync();
    return entry && entry->inWorld ? entry : nullptr;
}
}  // namespace

bool Rigidbody::IsDynamic() const {
    if (!IsActiveAndEnabled()) return false;
    // The entry's flag wins over the field, because an edit of isKinematic reaches the simulation
    // only at a sync.
    return entry_ ? !entry_->kinematic : !isKinematic;
}

float Rigidbody::InverseMass() const {
    if (!IsDynamic()) return 0.0f;
    return 1.0f / (entry_ ? entry_->mass : mass);
}

Vec3 Rigidbody::LinearFactor() const {
    return {freezePositionX ? 0.0f : 1.0f, freezePositionY ? 0.0f : 1.0f, freezePositionZ ? 0.0f : 1.0f};
}

Vec3 Rigidbody::AngularFactor() const {
    return {freezeRotationX ? 0.0f : 1.0f, freezeRotationY ? 0.0f : 1.0f, freezeRotationZ ? 0.0f : 1.0f};
}

Vec3 Rigidbody::WorldCenterOfMass() const {
    PhysicsBodyEntry* e = Built(world_, entry_);
    const Transform& t = Object().GetTransform();
    // The offset is rotated but not scaled, so centerOfMass has to be in world-size units already.
    return e ? t.Position() + t.Rotation() * e->centerOfMass : t.Position();
}

Vec3 Rigidbody::InverseInertiaWorldTimes(Vec3 v) const {
    PhysicsBodyEntry* e = Built(world_, entry_);
    if (!e || !IsDynamic()) return {};
    Vec3 f = AngularFactor();
    // The factor is applied on both sides: first to ignore torque about locked axes, then to
    // remove the spin that the tensor's off-diagonal terms would put on them.
    btVector3 r = e->body->getInvInertiaTensorWorld() * ToBt(Scale(v, f));
    return Scale(FromBt(r), f);
}

void Rigidbody::SetVelocity(Vec3 v) {
    // Stored before Built, so a Sync run there already sees the new value. With y frozen, (1, 2,
    // 3) becomes (1, 0, 3).
    velocity = Scale(v, LinearFactor());
    PhysicsBodyEntry* e = Built(world_, entry_);
    if (!e || e->kinematic) return;
    e->body->setLinearVelocity(ToBt(velocity));
    e->syncedVelocity = velocity;
    // A sleeping body would otherwise keep still despite its new velocity.
    e->body->activate(true);
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    angularVelocity = Scale(w, AngularFactor());
    PhysicsBodyEntry* e = Built(world_, entry_);
    if (!e || e->kinematic) return;
    e->body->setAngularVelocity(ToBt(angularVelocity));
    e->syncedAngularVelocity = angularVelocity;
    e->body->activate(true);
}

void Rigidbody::ApplyImpulseAtPoint(Vec3 impulse, Vec3 worldPoint) {
    PhysicsBodyEntry* e = Built(world_, entry_);
    if (!e || !IsDynamic() || !IsFinite(impulse)) return;
    btRigidBody& body = *e->body;
    // Linear and angular parts each lose their locked axes. (Bullet's applyImpulse would also
    // drop the torque of a push along a locked axis, but a body held on rails still turns.)
    btVector3 j = ToBt(impulse);
    body.applyCentralImpulse(j);
    // Lever arm from the centre of mass: an impulse of 2 along y, applied 1 m out along x, gives
    // an angular impulse of 2 about z.
    body.applyTorqueImpulse((ToBt(worldPoint) - body.getCenterOfMassPosition()).cross(j));
    body.activate(true);
    // Read back because Bullet has applied mass, inertia and locked axes by now.
    velocity = FromBt(body.getLinearVelocity());
    angularVelocity = FromBt(body.getAngularVelocity());
    e->syncedVelocity = velocity;
    e->syncedAngularVelocity = angularVelocity;
}

Vec3 Rigidbody::Position() const { return Object().GetTransform().Position(); }

Quat Rigidbody::Rotation() const { return Object().GetTransform().Rotation(); }

void Rigidbody::SetPose(Vec3 position, Quat rotation) {
    Transform& t = Object().GetTransform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    PhysicsBodyEntry* e = Built(world_, entry_);
    if (!e) return;
    // Taken from the transform, not the arguments, to match exactly what Position() and Rotation()
    // report later.
    e->syncedPosition = t.Position();
    e->syncedRotation = t.Rotation();
    e->poseSynced = true;
    // Bullet places a body by its centre of mass: position (1, 0, 0) unrotated with centre (0,
    // 0.5, 0) gives (1, 0.5, 0).
    btTransform x(ToBt(e->syncedRotation), ToBt(e->syncedPosition + e->syncedRotation * e->centerOfMass));
    if (e->kinematic) {
        e->body->setWorldTransform(x);
    } else {
        // Unlike setWorldTransform, this also moves the interpolation pose and updates the world
        // inertia tensor for the new rotation.
        e->body->setCenterOfMassTransform(x);
        e->body->activate(true);
    }
}

Vec3 Rigidbody::StepStartPosition() const { return entry_ ? entry_->stepStartPosition : Position(); }

Quat Rigidbody::StepStartRotation() const { return entry_ ? entry_->stepStartRotation : Rotation(); }

void Rigidbody::DumpState(Json& out) const {
    // A body not built yet counts as awake. This is read before WorldCenterOfMass, which may run a
    // Sync.
    out["sleeping"] = entry_ && entry_->inWorld && !entry_->body->isActive();
    out["worldCenterOfMass"] = FieldCodec<Vec3>::Write(WorldCenterOfMass());
}

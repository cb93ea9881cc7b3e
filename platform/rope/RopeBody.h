#pragma once
// RopeBody: a rigid frame the rope solver couples with during one step — the target of a pin,
// the owner of a collider particles touch. Plain data, filled by RopeWorld from the scene (and
// by tests directly), so the solver never reaches into Bullet.
//
// Coupling scheme. The rigid-body step runs first and moves every body through its own motion
// (gravity, contacts, forces) from `start` to `end`. The rope step then re-runs that interval in
// substeps: a body's base pose at substep fraction s interpolates start→end, and a dynamic body
// carries on top of it a perturbation (offset and turn, with their rates) that is the rope's
// response — the position corrections of pins and contacts, applied with the body's generalized
// inverse mass at the contact point. At the end of the step the perturbation is written back to
// the body as a pose and a velocity change. This is the usual fractional-step split: the rigid
// solver owns free motion and contacts, the rope solver owns the rope constraints, and neither
// lags the other by a step (a lag turns a stiff rope on a heavy body into an explicit spring,
// which gains energy). Kinematic, static and "immovable for ropes" bodies follow the base pose
// only.
//
// Point inverse mass (Müller et al. 2020, "Detailed Rigid Body Simulation with Extended Position
// Based Dynamics"): a position impulse P at world offset r from the centre of mass moves that
// point by K·P with K = m⁻¹·L + [r]ₓᵀ·A·I⁻¹·A·[r]ₓ, L and A the linear and angular freeze
// factors (1 free, 0 frozen, per world axis).
#include <cstdint>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/rope/RopeMath.h"

struct RopeBody {
    // Frame pose (centre of mass for a dynamic body) at the start and end of the step.
    Vec3 startPosition, endPosition;
    Quat startRotation, endRotation;
    bool dynamic = false;
    float inverseMass = 0.0f;
    Vec3 linearFactor{1, 1, 1};
    Vec3 angularFactor{1, 1, 1};
    RopeMat3 inverseInertiaLocal;  // in the body frame

    // Substep state (managed by the functions below).
    Vec3 position, previousPosition;
    Quat rotation, previousRotation;
    // Dynamic: the perturbation of the base pose at the start of the substep and its rate, and
    // what it has moved and turned so far this substep. Kept apart from the pose and summed from
    // the corrections themselves, so the rope's response keeps its precision far from the origin
    // (a velocity taken from two nearly equal poses would be rounded to their last bits ÷ h,
    // which with many substeps is noise that moves the centre of mass and feeds energy).
    Vec3 offset, offsetVelocity;
    Vec3 shift;
    Quat turn;
    Vec3 turnVelocity;
    Vec3 twist;  // rotation vector, world axes
    RopeMat3 inverseInertiaWorld;
    Vec3 basePosition;  // the base pose at the end of the current substep
    Quat baseRotation;

    // A body at rest at `pose` for the whole step (kinematic).
    static RopeBody Fixed(Vec3 position, Quat rotation);

    void BeginStep();
    // Predicts the pose at substep end fraction s1 (0 < s1 <= 1) for a substep of h seconds.
    void BeginSubstep(float s1, float h);
    // Turns this substep's corrections into the perturbation's rates.
    void EndSubstep(float h);

    Vec3 PointWorld(Vec3 local) const { return position + rotation * local; }
    // Where the point would be on the body's own motion alone (no rope response), this substep.
    Vec3 PointBase(Vec3 local) const { return basePosition + baseRotation * local; }
    Vec3 PointPrevious(Vec3 local) const { return previousPosition + previousRotation * local; }
    Vec3 ToLocal(Vec3 world) const { return rotation.Inverse() * (world - position); }
    // K at world offset r from the centre of mass; zero for a body the rope can't move.
    RopeMat3 PointInverseMass(Vec3 r) const;
    // n·K·n, the scalar inverse mass along a unit direction.
    float PointInverseMassAlong(Vec3 r, Vec3 n) const;
    // Applies a position impulse at world offset r (moves and turns a dynamic body).
    void ApplyPositionImpulse(Vec3 impulse, Vec3 r);

    // Velocity change the rope caused this step (dynamic bodies), for the write-back.
    Vec3 LinearVelocityChange() const { return offsetVelocity; }
    Vec3 AngularVelocityChange() const { return turnVelocity; }

private:
    Vec3 BasePosition(float s) const;
    Quat BaseRotation(float s) const;
    void RefreshInertia();
    void PlacePerturbed();
};

// A collision shape of a body, in the body's frame.
enum class RopeShapeKind : uint8_t { Box, Sphere, Capsule };

struct RopeShape {
    RopeShapeKind kind = RopeShapeKind::Box;
    int body = -1;                       // index in RopeBodies::bodies
    Vec3 localPosition;                  // shape centre in the body frame
    Quat localRotation;                  // shape axes in the body frame
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;                 // sphere, capsule
    float halfHeight = 0.5f;             // capsule: half the distance between the cap centres
    int axis = 1;                        // capsule: 0 x, 1 y, 2 z
    float friction = 0.6f;
    uint32_t filter = 0xFFFF0001u;  // category bit (low 16) and the mask it collides with (high 16)
    const void* owner = nullptr;    // identity of the body's scene object (pinned particles skip it)
};

// Where a body the ropes move touches something immovable (from the rigid-body step): the ropes
// may not push that point deeper along `normal` than the body's own motion takes it, so a rope
// can't drag a body through a wall — it stretches instead.
struct RopeBodyContact {
    int body = -1;
    Vec3 local;   // the touching point in the body frame
    Vec3 normal;  // world, from the other surface towards the body
};

// The bodies and shapes of one step, in a deterministic order.
struct RopeBodies {
    std::vector<RopeBody> bodies;
    std::vector<RopeShape> shapes;
    std::vector<RopeBodyContact> contacts;
    std::vector<const void*> bodyOwners;  // identity of each body's scene object

    void Clear() {
        bodies.clear();
        shapes.clear();
        contacts.clear();
        bodyOwners.clear();
    }
    int Add(const RopeBody& body, const void* owner) {
        bodies.push_back(body);
        bodyOwners.push_back(owner);
        return static_cast<int>(bodies.size()) - 1;
    }
};

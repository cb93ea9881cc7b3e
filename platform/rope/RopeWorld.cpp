/*
 * Runs the ropes' part of a simulation step and of a frame. For each active solver, Step gathers
 * bodies and collider shapes into bodies_, lets the solver work on them, then hands the results
 * back through links_, which runs parallel to bodies_.bodies. GatherBodies and BodyOf depend on
 * physics_ and colliders_, which Step sets up beforehand and clears at the end. OnPreRender
 * rebuilds the geometry of the active line and tube renderers.
 */
#include "platform/rope/RopeWorld.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeLineRenderer.h"
#include "platform/rope/RopeRigidbody.h"
#include "platform/rope/RopeSolver.h"
#include "platform/rope/RopeTubeRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace {
// Registering twice leaves one entry, so a solver isn't stepped twice in one step.
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    for (const Ref<T>& r : list) {
        if (r.Get() == &item) return;
    }
    list.push_back(Ref<T>(&item));
}
// Also sweeps out references that have gone empty; an item that isn't listed is no error.
template <class T>
void Remove(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.Get() == &item || !r; });
}
}  // namespace

void RopeWorld::Register(RopeSolver& s) { AddOnce(solvers_, s); }
void RopeWorld::Unregister(RopeSolver& s) { Remove(solvers_, s); }
void RopeWorld::Register(RopeCollider& c) { AddOnce(ropeColliders_, c); }
void RopeWorld::Unregister(RopeCollider& c) { Remove(ropeColliders_, c); }
void RopeWorld::Register(RopeLineRenderer& r) { AddOnce(lines_, r); }
void RopeWorld::Unregister(RopeLineRenderer& r) { Remove(lines_, r); }
void RopeWorld::Register(RopeTubeRenderer& r) { AddOnce(tubes_, r); }
void RopeWorld::Unregister(RopeTubeRenderer& r) { Remove(tubes_, r); }

// Returns the index of the frame object's body, adding it on the first request. The object's
// address is the key, so all colliders of one rigid body share an entry, and the first call
// decides how it is built: from a RopeRigidbody that moves with ropes, else the rope collider,
// else the rigid body, else the transform.
int RopeWorld::BodyOf(const SceneObject& frame, Rigidbody* rigidbody, const RopeCollider* ropeCollider) {
    const void* owner = &frame;
    auto found = std::find(bodies_.bodyOwners.begin(), bodies_.bodyOwners.end(), owner);
    if (found != bodies_.bodyOwners.end()) return static_cast<int>(found - bodies_.bodyOwners.begin());
    RopeRigidbody* link = rigidbody ? frame.GetComponent<RopeRigidbody>() : nullptr;
    if (link && !link->MovesWithRopes()) link = nullptr;
    RopeBody body;
    if (link) {
        body = link->BuildBody();
        if (physics_) {
            touching_.clear();
            physics_->ImmovableContacts(*rigidbody, touching_);
            // The index the body will get from Add further down, so no other body may be added in
            // between.
            const int index = static_cast<int>(bodies_.bodies.size());
            // Contact points are kept in the body's end frame so that they can follow it as the
            // solver moves it; the normals are stored as they come.
            Quat inv = body.endRotation.Inverse();
            for (const auto& c : touching_) {
                bodies_.contacts.push_back({index, inv * (c.pointOnBody - body.endPosition), c.normal});
            }
        }
    } else if (ropeCollider) {
        body = ropeCollider->FrameBody();
    } else if (rigidbody) {
        // A kinematic body has been placed by its transform already: only a rope collider on it
        // remembers where it was, so without one it holds still through the step.
        body = RopeBody::Fixed(rigidbody->Position(), rigidbody->Rotation());
        // Start and current pose differ for a body that moved during this step, which gives the
        // solver its motion across the step.
        body.startPosition = rigidbody->StepStartPosition();
        body.startRotation = rigidbody->StepStartRotation();
    } else {
        const Transform& t = frame.GetTransform();
        body = RopeBody::Fixed(t.Position(), t.Rotation());
    }
    // Pushed with every Add, null included, to keep the two lists in step. A null entry means the
    // body isn't written back.
    links_.push_back(link);
    return bodies_.Add(body, owner);
}

void RopeWorld::GatherBodies() {
    bodies_.Clear();
    links_.clear();
    // Rope colliders first: they know where their frames were when the last step ended.
    for (const Ref<RopeCollider>& r : ropeColliders_) {
        RopeCollider* c = r.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        const SceneObject& frame = c->FrameObject();
        // The entry made here wins: when the loop below asks for the same frame without a rope
        // collider, BodyOf finds this one and returns it.
        BodyOf(frame, frame.GetComponent<Rigidbody>(), c);
    }
    if (!colliders_) return;
    for (const ColliderInfo& info : *colliders_) {
        if (info.isTrigger || !info.collider) continue;
        // A collider that belongs to a rigid body is attached to that body's object, which may not
        // be its own.
        const SceneObject& frame = info.rigidbody ? info.rigidbody->Object() : info.collider->Object();
        int b = BodyOf(frame, info.rigidbody, nullptr);
        // This reference holds only until the next BodyOf call, which may grow the vector.
        const RopeBody& body = bodies_.bodies[static_cast<size_t>(b)];
        RopeShape shape;
        switch (info.shape) {
            case ColliderShape::Box: shape.kind = RopeShapeKind::Box; break;
            case ColliderShape::Sphere: shape.kind = RopeShapeKind::Sphere; break;
            case ColliderShape::Capsule: shape.kind = RopeShapeKind::Capsule; break;
        }
        shape.body = b;
        // The shape's pose is taken relative to the body's end pose. With an unrotated body at x =
        // 5 and a collider at x = 6, localPosition.x is 1.
        Quat inv = body.endRotation.Inverse();
        shape.localPosition = inv * (info.position - body.endPosition);
        shape.localRotation = (inv * info.rotation).Normalized();
        shape.halfExtents = info.halfExtents;
        shape.radius = info.radius;
        shape.halfHeight = info.halfHeight;
        shape.axis = info.direction;
        shape.friction = info.friction;
        // The filter comes from the collider's own object, not the frame, so shapes of one body
        // can differ. Without an active RopeCollider the shape keeps its default.
        if (const auto* rc = info.collider->Object().GetComponent<RopeCollider>(); rc && rc->IsActiveAndEnabled()) {
            shape.filter = static_cast<uint32_t>(rc->filter);
        }
        shape.owner = &frame;
        bodies_.shapes.push_back(shape);
    }
}

void RopeWorld::Step(float dt) {
    std::erase_if(solvers_, [](const Ref<RopeSolver>& r) { return !r; });
    std::erase_if(ropeColliders_, [](const Ref<RopeCollider>& r) { return !r; });
    PhysicsWorld* physics = scene_.FindSystem<PhysicsWorld>();
    physics_ = physics;
    colliders_ = nullptr;
    bool collidersRead = false;
    for (size_t i = 0; i < solvers_.size(); ++i) {
        RopeSolver* s = solvers_[i].Get();
        if (!s || !s->IsActiveAndEnabled()) continue;
        // Read once a step, and not at all when no solver is active.
        if (physics && !collidersRead) {
            colliders_ = &physics->Colliders();
            collidersRead = true;
        }
        // Gathered anew for each solver, after the one before has written its bodies back.
        GatherBodies();
        s->Step(dt, bodies_);
        for (size_t b = 0; b < links_.size(); ++b) {
            if (links_[b]) links_[b]->WriteBack(bodies_.bodies[b]);
        }
    }
    colliders_ = nullptr;
    physics_ = nullptr;
    // Done after the last solver, so that all of them see the same earlier pose. Disabled
    // colliders and steps without an active solver are included, so the remembered pose doesn't go
    // stale.
    for (const Ref<RopeCollider>& r : ropeColliders_) {
        if (RopeCollider* c = r.Get()) c->RememberPose();
    }
}

void RopeWorld::OnPreRender(float) {
    std::erase_if(lines_, [](const Ref<RopeLineRenderer>& r) { return !r; });
    std::erase_if(tubes_, [](const Ref<RopeTubeRenderer>& r) { return !r; });
    for (const Ref<RopeLineRenderer>& r : lines_) {
        if (RopeLineRenderer* l = r.Get(); l && l->IsActiveAndEnabled()) l->RebuildGeometry();
    }
    for (const Ref<RopeTubeRenderer>& r : tubes_) {
        if (RopeTubeRenderer* t = r.Get(); t && t->IsActiveAndEnabled()) t->RebuildGeometry();
    }
}

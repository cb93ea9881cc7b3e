#include "platform/rope/RopeCollider.h"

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
    hasLastPose_ = false;
    GetScene().System<RopeWorld>().Register(*this);
}

void RopeCollider::OnDisable() {
    if (RopeWorld* w = GetScene().FindSystem<RopeWorld>()) w->Unregister(*this);
}

const SceneObject& RopeCollider::FrameObject() const { return Object(); }

RopeBody RopeCollider::FrameBody() const {
    const Transform& t = GetTransform();
    RopeBody b = RopeBody::Fixed(t.Position(), t.Rotation());
    if (hasLastPose_) {
        b.startPosition = lastPosition_;
        b.startRotation = lastRotation_;
    }
    return b;
}

void RopeCollider::RememberPose() {
    lastPosition_ = GetTransform().Position();
    lastRotation_ = GetTransform().Rotation();
    hasLastPose_ = true;
}

/*
 * Tilts an object to match the slope of the surface below it, once per late update.
 */
#include "gameplay/StayAboveGround.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

REGISTER_COMPONENT(StayAboveGround)

void StayAboveGround::Reflect(TypeBuilder<StayAboveGround>& type) {
    type.Doc("Turns the object's up axis onto the normal of what its down axis hits within rayLength.");
    type.Field("rayLength", &StayAboveGround::rayLength, "length of the probe ray, world units");
    type.Field("mask", &StayAboveGround::mask, "layers the probe can hit");
}

void StayAboveGround::OnLateUpdate() {
    Transform& t = GetTransform();
    // Probes along the object's own down axis, not the world's. When nothing is hit, the last
    // rotation stays.
    auto hit = GetScene().System<PhysicsWorld>().Raycast({t.Position(), -t.Up()}, rayLength, mask);
    if (hit) t.SetRotation(Quat::FromToRotation(Vec3::Up(), hit->normal));
}

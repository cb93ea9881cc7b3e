/*
 * Casts two rays a frame from its own position and turns a matching tag on the first hit into a
 * call on the puller. The two tests are independent, so both calls can come in one frame, and
 * nothing is remembered between frames.
 */
#include "gameplay/GroundedRaycaster.h"

#include "gameplay/RopePullerMain.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

REGISTER_COMPONENT(GroundedRaycaster)

void GroundedRaycaster::Reflect(TypeBuilder<GroundedRaycaster>& type) {
    type.Doc("Puller ground probes: \"NotGround\" first straight below frees the puller (NoGroundBelowFeet); "
             "\"Obstacle\" first along world -z stops its backing away (StopMoving). Default ray layers.");
    type.Field("pullerMain", &GroundedRaycaster::pullerMain, "the puller it reports to");
}

void GroundedRaycaster::OnUpdate() {
    RopePullerMain* puller = pullerMain.Get();
    if (!puller) return;
    PhysicsWorld& physics = GetScene().System<PhysicsWorld>();
    Vec3 origin = GetTransform().Position();
    // Only the nearest hit counts: "NotGround" underneath another collider goes unnoticed, and a
    // ray that hits nothing reports nothing.
    if (auto below = physics.Raycast({origin, Vec3::Down()});
        below && below->object && below->object->tag == "NotGround") {
        puller->NoGroundBelowFeet();
    }
    if (auto behind = physics.Raycast({origin, Vec3::Back()});
        behind && behind->object && behind->object->tag == "Obstacle") {
        puller->StopMoving();
    }
}

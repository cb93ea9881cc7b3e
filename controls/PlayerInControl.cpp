#include "controls/PlayerInControl.h"

#include "platform/input/InputState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace VORLA_CONTROLS {

REGISTER_COMPONENT(PlayerInControl)

void PlayerInControl::Reflect(TypeBuilder<PlayerInControl>& type) {
    type.Doc("Steers its object with the controller's stick (or WASD / the arrow keys): x along its own right axis, "
             "y along its own forward axis, then clamps its world z into [minZ, maxZ]; against a wall (a static solid "
             "collider) it slides along it.");
    type.Field("speed", &PlayerInControl::speed, "units per second at full deflection");
    type.Field("minZ", &PlayerInControl::minZ, "smallest world z");
    type.Field("maxZ", &PlayerInControl::maxZ, "largest world z");
    type.Validate([](const PlayerInControl& p, const ReadContext& ctx) {
        if (p.minZ > p.maxZ) ctx.Child("maxZ").Fail("at least minZ", p.maxZ);
    });
}

void PlayerInControl::OnUpdate() {
    Vec2 d = Input().Axis();
    float step = speed * Time().deltaTime;
    Transform& t = GetTransform();
    const Vec3 from = t.Position();
    t.Translate(Vec3::Right() * (step * d.x), Space::Self);
    t.Translate(Vec3::Forward() * (step * d.y), Space::Self);
    Vec3 p = t.Position();
    // As a clamp that stays defined when a script sets minZ above maxZ: the low bound first.
    p.z = p.z < minZ ? minZ : (p.z > maxZ ? maxZ : p.z);
    // Moved by position, the object would pass through walls: against one it slides, each
    // world axis on its own going as far as it is free.
    const PhysicsWorld& physics = GetScene().System<PhysicsWorld>();
    if (physics.SweepAgainstStatic(Object(), from, p) < 1.0f) {
        auto reach = [&](Vec3 a, Vec3 b) { return Lerp(a, b, physics.SweepAgainstStatic(Object(), a, b)); };
        Vec3 slid = reach(from, {p.x, from.y, from.z});
        p = reach(slid, {slid.x, p.y, p.z});
    }
    t.SetPosition(p);
}

}  // namespace VORLA_CONTROLS

#include "controls/PlayerInControl.h"

#include "platform/input/InputState.h"

namespace VORLA_CONTROLS {

REGISTER_COMPONENT(PlayerInControl)

void PlayerInControl::Reflect(TypeBuilder<PlayerInControl>& type) {
    type.Doc("Steers its object with the controller's stick (or WASD / the arrow keys): x along its own right axis, "
             "y along its own forward axis, then clamps its world z into [minZ, maxZ].");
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
    t.Translate(Vec3::Right() * (step * d.x), Space::Self);
    t.Translate(Vec3::Forward() * (step * d.y), Space::Self);
    Vec3 p = t.Position();
    // As a clamp that stays defined when a script sets minZ above maxZ: the low bound first.
    p.z = p.z < minZ ? minZ : (p.z > maxZ ? maxZ : p.z);
    t.SetPosition(p);
}

}  // namespace VORLA_CONTROLS

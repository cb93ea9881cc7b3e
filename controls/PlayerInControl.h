#pragma once
// PlayerInControl: steers its object with the active input device's direction (a controller's
// stick, else WASD or the arrow keys) — x along the object's own right axis, y along its own
// forward axis, at `speed` units per second at full deflection — then keeps its world z between
// minZ and maxZ (x and y untouched), so a turned object moves along its own axes but the clamp
// stays on the world's depth. Moved by position, nothing in the simulation would stop it, so it
// slides along walls (static solid colliders) instead of passing through them.
#include "platform/scene/Component.h"

namespace VORLA_CONTROLS {

class PlayerInControl : public Component {
public:
    static void Reflect(TypeBuilder<PlayerInControl>& type);

    float speed = 0.0f;
    float minZ = 0.0f;
    float maxZ = 0.0f;

protected:
    void OnUpdate() override;
};

}  // namespace VORLA_CONTROLS

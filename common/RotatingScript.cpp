/*
 * Turns the object by one fixed step in each update, with no state carried between frames.
 */
#include "common/RotatingScript.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(RotatingScript)

void RotatingScript::Reflect(TypeBuilder<RotatingScript>& type) {
    type.Doc("Spins the object by SpeedRotation degrees per frame about the axis (xRotation, yRotation, zRotation) "
             "in its own axes.");
    type.Field("xRotation", &RotatingScript::xRotation, "spin axis, x in the object's own axes");
    type.Field("yRotation", &RotatingScript::yRotation, "spin axis, y");
    type.Field("zRotation", &RotatingScript::zRotation, "spin axis, z");
    type.Field("SpeedRotation", &RotatingScript::SpeedRotation, "degrees per frame");
}

void RotatingScript::OnUpdate() {
    // Frame time isn't used: at 5 degrees per frame, 60 frames a second give 300 degrees a second,
    // and 30 give 150.
    GetTransform().Rotate({xRotation, yRotation, zRotation}, SpeedRotation, Space::Self);
}

}  // namespace VORLA_COMMON

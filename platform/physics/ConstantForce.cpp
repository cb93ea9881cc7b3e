/*
 * Adds the configured force to the object's Rigidbody at each fixed update.
 */
#include "platform/physics/ConstantForce.h"

#include "platform/physics/Rigidbody.h"
#include "platform/scene/FieldCodec.h"

REGISTER_COMPONENT(ConstantForce)

void ConstantForce::Reflect(TypeBuilder<ConstantForce>& type) {
    type.Doc("Applies a fixed world-space force to the Rigidbody on its object at every physics step.");
    type.Field("force", &ConstantForce::force, "newtons, world axes");
}

void ConstantForce::OnFixedUpdate() {
    // Looked up at each step instead of kept, so no pointer to the body can go stale.
    if (Rigidbody* rb = GetComponent<Rigidbody>()) rb->AddForce(force, ForceMode::Force);
}

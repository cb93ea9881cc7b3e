#pragma once
// RopeRigidbody: couples the Rigidbody on its object to the ropes. With it, pins and particle
// contacts push and pull the body (through its inverse mass and inertia at the touching point);
// without it, or while `kinematicForParticles` is set, ropes treat the body as immovable. A
// kinematic body is immovable for ropes either way.
//
// The coupling follows the rigid-body step (see RopeBody.h): the rope step re-runs the step's
// interval with the body's motion as given, adds the ropes' response, and writes the response
// back to the body as a pose and velocity change at the end of the step.
#include "platform/rope/RopeBody.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class Rigidbody;

class RopeRigidbody : public Component {
public:
    static void Reflect(TypeBuilder<RopeRigidbody>& type);

    // While set, the ropes treat the body as immovable (it still moves by its own physics).
    bool kinematicForParticles = false;

    Rigidbody* Body() const;
    // The body can be moved by ropes now: a dynamic Rigidbody on this object, the switch clear.
    bool MovesWithRopes() const;

    // This step's body for the rope solver (the rigid-body step has run).
    RopeBody BuildBody() const;
    // Writes the ropes' response back to the Rigidbody.
    void WriteBack(const RopeBody& body) const;
};

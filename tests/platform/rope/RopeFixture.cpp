/*
 * Drives a rope end at a steady velocity and adds up mechanical energy for ropes and cube bodies,
 * only reading the simulation state it measures.
 */
#include "tests/platform/rope/RopeFixture.h"

namespace ropetest {

void RopeTestMover::Reflect(TypeBuilder<RopeTestMover>& type) { type.Field("velocity", &RopeTestMover::velocity); }

void RopeTestMover::OnFixedUpdate() {
    GetTransform().SetPosition(GetTransform().Position() + velocity * Time().deltaTime);
}

double ParticleEnergy(const Rope& rope, float g) {
    const RopeParticles& P = rope.Solver()->Particles();
    double e = 0;
    for (int k = 0; k < rope.ActiveParticleCount(); ++k) {
        size_t i = static_cast<size_t>(rope.SolverIndices()[static_cast<size_t>(k)]);
        // Zero inverse mass means infinite mass, which would make the sum infinite.
        if (P.inverseMasses[i] <= 0) continue;
        double m = 1.0 / P.inverseMasses[i];
        e += 0.5 * m * P.velocities[i].SqrLength() + m * g * P.positions[i].y;
    }
    return e;
}

double BoxEnergy(const Rigidbody& body, float size, float g) {
    double m = body.mass;
    // A solid cube's inertia is the same about every axis through its centre, so the angular
    // velocity needs no turning into body axes.
    double inertia = m * size * size / 6.0;
    return 0.5 * m * body.Velocity().SqrLength() + 0.5 * inertia * body.AngularVelocity().SqrLength() +
           m * g * body.WorldCenterOfMass().y;
}

}  // namespace ropetest

using ropetest::RopeTestMover;
REGISTER_COMPONENT(RopeTestMover)

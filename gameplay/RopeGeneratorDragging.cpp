/*
 * Makes temporary ropes in a solver it creates for itself, so the settings chosen here don't
 * affect ropes in other solvers. OnCreate also publishes `Instance`, through which
 * RopeDragger::OnStart asks for its rope, so the generator must have been created by then.
 * GenerateRope hands the solver and the configured look to a RopeBuilder and passes the result
 * straight to the caller.
 */
#include "gameplay/RopeGeneratorDragging.h"

#include "gameplay/RopeBuilder.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeSolver.h"
#include "platform/scene/Scene.h"

REGISTER_COMPONENT(RopeGeneratorDragging)

InstanceRef<RopeGeneratorDragging> RopeGeneratorDragging::Instance;

void RopeGeneratorDragging::Reflect(TypeBuilder<RopeGeneratorDragging>& type) {
    type.Doc("Builds the temporary ropes of dragged rope ends (RopeDragger) in a rope solver of its own, created with "
             "it (an object named \"solver\"): gravity solverGravity, solverSubsteps substeps, no particle-to-particle "
             "collisions. The ropes are drawn by a line renderer in the material's colour. One per level that uses "
             "dragged ropes.");
    type.Field("material", &RopeGeneratorDragging::material, "material (and colour) of the temporary ropes");
    type.Field("blueprintResolution", &RopeGeneratorDragging::blueprintResolution, "particles per particle diameter");
    type.Field("blueprintThickness", &RopeGeneratorDragging::blueprintThickness, "particle radius");
    type.Field("blueprintPooledParticles", &RopeGeneratorDragging::blueprintPooledParticles,
               "spare particles a rope may pay out (each adds about one particle spacing)");
    type.Field("solverSubsteps", &RopeGeneratorDragging::solverSubsteps, "substeps of its solver per physics step");
    type.Field("solverGravity", &RopeGeneratorDragging::solverGravity, "gravity of its solver, m/s²");
    type.Field("solver", &RopeGeneratorDragging::solver, "the solver that holds the temporary ropes (created with it)");
    type.Validate([](const RopeGeneratorDragging& g, const ReadContext& ctx) {
        if (g.blueprintPooledParticles < 0) {
            ctx.Child("blueprintPooledParticles").Fail("0 or more", g.blueprintPooledParticles);
        }
        if (g.solverSubsteps < 1 || g.solverSubsteps > 256)
            ctx.Child("solverSubsteps").Fail("1 to 256", g.solverSubsteps);
    });
}

void RopeGeneratorDragging::OnCreate() {
    Instance = this;
    // The solver steps with the physics step like every other one: the rope world steps each
    // enabled solver of the scene after the rigid bodies.
    RopeSolver* s = GetScene().CreateObject("solver").AddComponent<RopeSolver>();
    // Substeps and gravity are copied here once; changing them on the generator afterwards doesn't
    // reach the solver through this class.
    s->substeps = solverSubsteps;
    s->gravity = solverGravity;
    s->particleCollisions = false;
    s->distanceIterations = 8;
    s->pinIterations = 4;
    s->sleepThreshold = 0.001f;
    s->damping = 0.0f;
    // Kept after the last assignment so that it works with all the values set above.
    s->PushParameters();
    solver = Ref<RopeSolver>(s);
}

Rope* RopeGeneratorDragging::GenerateRope(Vec3 pointA, Vec3 pointB, RopeCollider& start, RopeCollider& end) {
    RopeSolver* s = solver.Get();
    // The solver sits on a scene object of its own and can be gone while the generator lives, so
    // it is looked up on each call.
    if (!s) {
        Log::Error("RopeGeneratorDragging " + Object().Path() + ": its solver is gone; no rope built");
        return nullptr;
    }
    // Stretch compliance and the tube options, which RopeGenerator sets, stay at the builder's
    // defaults here. Build returns a reference, so a null result from this method can only mean
    // the missing solver.
    RopeBuilder builder;
    builder.material = material;
    builder.resolution = blueprintResolution;
    builder.thickness = blueprintThickness;
    builder.pooledParticles = blueprintPooledParticles;
    return &builder.Build(GetScene(), *s, pointA, pointB, start, end, "RopeGeneratorDragging " + Object().Path());
}

// Works on the rope it is given without consulting `solver`, and passes on the same identifying
// text that GenerateRope gives to Build.
void RopeGeneratorDragging::PinRope(Rope& rope, RopeCollider& bodyA, RopeCollider& bodyB, Vec3 offsetA, Vec3 offsetB) {
    RopeBuilder::Pin(rope, bodyA, bodyB, offsetA, offsetB, "RopeGeneratorDragging " + Object().Path());
}

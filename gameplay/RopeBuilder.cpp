/*
 * Assembles a rope from the builder's settings, attaches it to two colliders, and can later cut it
 * loose. Build works in a fixed order: components and material first, then the particle layout,
 * then joining the solver, and last the filters and pins that act on the rope's particles.
 */
#include "gameplay/RopeBuilder.h"

#include "platform/core/Log.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeCursor.h"
#include "platform/rope/RopeLineRenderer.h"
#include "platform/rope/RopePathSmoother.h"
#include "platform/rope/RopeSolver.h"
#include "platform/rope/RopeTubeRenderer.h"
#include "platform/scene/Scene.h"

PinnedRope RopeBuilder::Definition() const {
    PinnedRope definition;
    definition.resolution = resolution;
    definition.thickness = thickness;
    definition.pooledParticles = pooledParticles;
    definition.particleMass = kControlPointMass;
    return definition;
}

Rope& RopeBuilder::Build(Scene& scene, RopeSolver& solver, Vec3 pointA, Vec3 pointB, RopeCollider& start,
                         RopeCollider& end, const std::string& who) const {
    SceneObject& ropeObject = scene.CreateObject("rope");
    Rope* rope = ropeObject.AddComponent<Rope>();
    auto* line = ropeObject.AddComponent<RopeLineRenderer>();
    rope->material = material;
    rope->stretchCompliance = stretchCompliance;
    if (RopePathSmoother* smoother = line->Smoother()) smoother->decimation = 0.1f;
    line->textureScale = {1.0f, 5.0f};
    if (addTube) {
        auto* tube = ropeObject.AddComponent<RopeTubeRenderer>();
        tube->section = section;
        tube->thicknessScale = tubeThickness;
    }

    const PinnedRope definition = Definition();
    Transform& local = ropeObject.GetTransform();
    // The blueprint is laid out in the rope object's own space, so the world end points are
    // converted first.
    rope->SetBlueprint(definition.Blueprint(local.InverseTransformPoint(pointA), local.InverseTransformPoint(pointB)));

    local.SetParent(&solver.GetTransform(), true);  // joins the solver here
    // Set after the shared material was copied in, so the colour changes this rope alone.
    if (color) rope->material.color = *color;
    ropeObject.AddComponent<RopeCursor>()->cursorMu = 0.0f;
    definition.WriteParticleFilters(*rope, solver);
    Pin(*rope, start, end, kStartPinOffset, kEndPinOffset, who);
    return *rope;
}

void RopeBuilder::Pin(Rope& rope, RopeCollider& bodyA, RopeCollider& bodyB, Vec3 offsetA, Vec3 offsetB,
                      const std::string& who) {
    // Only the offsets matter for pinning, so a fresh definition is enough and the method can stay
    // static.
    PinnedRope definition;
    definition.startOffset = offsetA;
    definition.endOffset = offsetB;
    if (!definition.Pin(rope, &bodyA, &bodyB)) Log::Error(who + ": the rope has fewer than two particles; not pinned");
}

void RopeBuilder::CutInTheMiddle(Rope& rope) {
    RopePinConstraints& pins = rope.PinConstraints();
    // The pins go first, so neither half is still held when the rope splits.
    pins.RemoveAllBatches();
    pins.DeactivateAllConstraints();
    int elements = static_cast<int>(rope.Elements().size());
    // Seven elements tear at index 3, a single one at index 0; an empty rope skips the tear.
    if (elements > 0) rope.Tear(elements / 2);
    // The tear changes the element list, so the constraints are rebuilt from it to match the
    // split.
    rope.RebuildConstraintsFromElements();
}

#pragma once
// RopeTubeRenderer: draws a rope as a tube, its `section` swept along the smoothed curve (the
// object's RopePathSmoother, if any) with frames carried along by parallel transport, so the tube
// doesn't twist. Radius = particle radius × `thicknessScale` (may change every frame). See
// RopeMeshVertex for the layout.
//
// `reveal` below 1 draws only that share of the rope from its first particle, lifted into an arc
// of height `arc` that flattens as the reveal completes: a rope shown flying to where it is
// already pinned. Only the picture changes; the particles are untouched.
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/rope/RopeGeometry.h"
#include "platform/rope/RopePathSmoother.h"
#include "platform/rope/RopeSection.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class RopeTubeRenderer : public Component {
public:
    static void Reflect(TypeBuilder<RopeTubeRenderer>& type);

    RopeSection section;
    float thicknessScale = 1.0f;
    Vec2 uvScale{1.0f, 1.0f};  // texture repeats around (x) and per metre along (y)
    float reveal = 1.0f;       // share of the rope drawn, 0..1
    float arc = 0.0f;          // world units the unrevealed rope is lifted at its middle

    void RebuildGeometry();
    const RopeGeometry<RopeMeshVertex>& Geometry() const { return geometry_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyReveal();

    RopeGeometry<RopeMeshVertex> geometry_;
    std::vector<RopeCurvePoint> curve_, scratch_;
    std::vector<int> pieces_;
    std::vector<Vec2> corners_;  // the section's, this rebuild
};

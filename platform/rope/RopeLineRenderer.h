#pragma once
// RopeLineRenderer: draws a rope as a camera-facing ribbon (see RopeLineVertex for the layout).
// Adding it brings a RopePathSmoother to its object when there is none. Geometry is rebuilt
// before each frame is drawn (RopeWorld) or on demand, from the rope on the same object, with the
// rope's material.
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/rope/RopeGeometry.h"
#include "platform/rope/RopePathSmoother.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class RopeLineRenderer : public Component {
public:
    static void Reflect(TypeBuilder<RopeLineRenderer>& type);

    Vec2 textureScale{1.0f, 1.0f};  // texture repeats across (x) and per metre along (y)
    float thicknessScale = 1.0f;    // ribbon width = particle diameter × this

    RopePathSmoother* Smoother() const;
    void RebuildGeometry();
    const RopeGeometry<RopeLineVertex>& Geometry() const { return geometry_; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RopeGeometry<RopeLineVertex> geometry_;
    std::vector<RopeCurvePoint> curve_, scratch_;
    std::vector<int> pieces_;
};

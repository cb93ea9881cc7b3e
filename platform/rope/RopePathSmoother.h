#pragma once
// RopePathSmoother: turns a rope's particles into the curve its renderers draw, piece by piece.
// Decimation first drops particles that lie within `decimation` × their diameter of the line
// through their neighbours (straight runs need no vertices), then `smoothing` passes of Chaikin
// corner cutting round the corners (each pass doubles the points).
#include <vector>

#include "platform/core/ColorRGBA.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class Rope;

struct RopeCurvePoint {
    Vec3 position;
    float radius = 0.0f;
    ColorRGBA color;
    float distance = 0.0f;  // along its piece from the piece's start, metres
};

class RopePathSmoother : public Component {
public:
    static void Reflect(TypeBuilder<RopePathSmoother>& type);

    float decimation = 0.0f;  // 0 keeps every particle
    int smoothing = 1;        // Chaikin passes, 0 to 4

    // The curve of every piece of the rope, back to back; pieceStarts[k] is the first point of
    // piece k. Reuses the buffers' capacity.
    static void BuildCurve(const Rope& rope, float decimation, int smoothing, std::vector<RopeCurvePoint>& out,
                           std::vector<int>& pieceStarts, std::vector<RopeCurvePoint>& scratch);
};

#pragma once
// LineRenderer: a polyline of points with a width and a colour (a drawn path, a guide line).
//
// For the renderer: WorldPoints() (the points, carried by the object's transform unless
// useWorldSpace), drawn as a camera-facing strip `width` world units wide in `color`.
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

class LineRenderer : public Component {
public:
    static void Reflect(TypeBuilder<LineRenderer>& type);

    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float width = 0.1f;
    ColorRGBA color = ColorRGBA::White();

    int PositionCount() const { return static_cast<int>(positions.size()); }
    // Grows with points at the origin, or drops points from the end; negative counts as 0.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (and read as the origin).
    void SetPosition(int index, Vec3 p);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    std::vector<Vec3> WorldPoints() const;
};

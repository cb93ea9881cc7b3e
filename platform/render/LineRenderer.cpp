/*
 * Stores an editable list of points and hands it out as a world-space copy, with index checks so
 * that bad indices change nothing.
 */
#include "platform/render/LineRenderer.h"

#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(LineRenderer)

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& type) {
    type.Doc("Draws a polyline through its points, width world units wide, in one colour.");
    type.Field("positions", &LineRenderer::positions, "the points, in order");
    type.Field("useWorldSpace", &LineRenderer::useWorldSpace, "points are world positions (else local to the object)");
    type.Field("width", &LineRenderer::width, "line width in world units");
    type.Field("color", &LineRenderer::color, "line colour");
    type.Validate([](const LineRenderer& l, const ReadContext& ctx) {
        // Written as !(width >= 0) rather than width < 0 so that NaN is refused too.
        if (!(l.width >= 0)) ctx.Child("width").Fail("a width of 0 or more", l.width);
    });
}

// The sign is tested before the cast, as -1 turned into size_t would request an enormous vector.
void LineRenderer::SetPositionCount(int count) { positions.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index >= 0 && index < PositionCount()) positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? positions[static_cast<size_t>(index)] : Vec3{};
}

std::vector<Vec3> LineRenderer::WorldPoints() const {
    // World points are returned as they are, so moving the object doesn't move them.
    if (useWorldSpace) return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (Vec3 p : positions) out.push_back(GetTransform().TransformPoint(p));
    return out;
}

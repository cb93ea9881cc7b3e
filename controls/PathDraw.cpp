/*
 * Collects world points under a held pointer and passes the list on at release. A press empties
 * the list, held frames append to it and refresh the line, and the release raises onNewPathCreated
 * with it. The list stays in place afterwards, until the next press.
 */
#include "controls/PathDraw.h"

#include <limits>

#include "platform/input/InputState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"

namespace VORLA_CONTROLS {

REGISTER_COMPONENT(PathDraw)

InstanceRef<PathDraw> PathDraw::Instance;

namespace {
// A static inside the function is built on first use, so it is ready whenever a PathDraw is
// constructed, whatever the order in which other statics are set up.
const PathDraw::NewPathCreated& DoNothing() {
    static const PathDraw::NewPathCreated handler = PathDraw::NewPathCreated::FromFunction(
        [](const std::vector<Vec3>&) {});
    return handler;
}
}  // namespace

void PathDraw::Reflect(TypeBuilder<PathDraw>& type) {
    type.Doc("Draws a path with the pointer: while it is held, the points under it (more than 1 unit apart) are "
             "added and shown by the LineRenderer on its object; on release the path goes to its listeners "
             "(PathMover).");
    type.Field("lineRenderer", &PathDraw::lineRenderer, "draws the points (the LineRenderer on its object)");
    type.Field("points", &PathDraw::points, "the path being drawn or last drawn, oldest point first");
}

// Done in the constructor, so the handler is in place before OnCreate runs.
PathDraw::PathDraw() { onNewPathCreated.Subscribe(DoNothing()); }

void PathDraw::OnCreate() {
    Instance = this;
    lineRenderer = Ref<LineRenderer>(GetComponent<LineRenderer>());
}

float PathDraw::DistanceToLastPoint(Vec3 point) const {
    return points.empty() ? std::numeric_limits<float>::infinity() : Distance(points.back(), point);
}

void PathDraw::OnUpdate() {
    const InputState& input = Input();
    // Cleared before the held test, so a point taken in the frame of the press already belongs to
    // the new path.
    if (input.PointerDown()) points.clear();
    if (input.PointerHeld()) {
        Camera* camera = Camera::Main(GetScene());
        if (!camera) return;
        auto hit = GetScene().System<PhysicsWorld>().Raycast(camera->ScreenPointToRay(input.PointerPosition()));
        // The comparison is strict and measures from the last point kept. After a point at x = 0,
        // hits at 0.6 and 1.0 are dropped and 1.3 is taken; along the same line the next must then
        // lie beyond 2.3.
        if (hit && DistanceToLastPoint(hit->point) > kMinPointSpacing) {
            points.push_back(hit->point);
            if (LineRenderer* line = lineRenderer.Get()) {
                line->SetPositionCount(static_cast<int>(points.size()));
                line->SetPositions(points);
            }
        }
    } else if (input.PointerUp()) {
        // The position at release is not sampled, so the path ends at the last point taken while
        // the pointer was held.
        onNewPathCreated.Raise(points);
    }
}

}  // namespace VORLA_CONTROLS

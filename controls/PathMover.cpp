#include "controls/PathMover.h"

#include "controls/PathDraw.h"
#include "platform/anim/PathMovement.h"
#include "platform/scene/Scene.h"

namespace VORLA_CONTROLS {

REGISTER_COMPONENT(PathMover)

InstanceRef<PathMover> PathMover::Instance;

void PathMover::Reflect(TypeBuilder<PathMover>& type) {
    type.Doc("Moves its object along every path drawn with the scene's PathDraw, through the PathMovement on its "
             "object (whose positions are offsets from where the object started: start it at the world origin to "
             "follow the drawn line itself).");
    type.Field("pathMovement", &PathMover::pathMovement, "the PathMovement on its object");
}

void PathMover::OnCreate() {
    Instance = this;
    // Never removed: should this object go first, the channel skips its handler as dead.
    if (PathDraw* draw = GetScene().FindFirst<PathDraw>()) {
        draw->onNewPathCreated.Subscribe(PathDraw::NewPathCreated::Bind<&PathMover::SetPoints>(this));
    } else {
        Log::Error("PathMover " + Object().Path() + ": the scene has no PathDraw; no path will come");
    }
    pathMovement = Ref<PathMovement>(GetComponent<PathMovement>());
}

void PathMover::SetPoints(const std::vector<Vec3>& points) {
    std::vector<PathElement> path;
    path.reserve(points.size());
    for (Vec3 p : points) path.push_back({p, 0.0f});
    if (PathMovement* movement = pathMovement.Get()) movement->SetPath(std::move(path));
}

}  // namespace VORLA_CONTROLS

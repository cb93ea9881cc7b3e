/*
 * Converts a drawn path into elements for PathMovement and shortens it at the first wall.
 * PathDraw's announcement calls SetPoints, which copies the points, gives them to the movement and
 * then has EndAtFirstWall trim the movement's own path in place. The trimming must come after
 * SetPath, because it works on the path stored there.
 */
#include "controls/PathMover.h"

#include <algorithm>
#include "controls/PathDraw.h"

#include "platform/anim/PathMovement.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace VORLA_CONTROLS {

REGISTER_COMPONENT(PathMover)

InstanceRef<PathMover> PathMover::Instance;

void PathMover::Reflect(TypeBuilder<PathMover>& type) {
    type.Doc("Moves its object along every path drawn with the scene's PathDraw, through the PathMovement on its "
             "object (whose positions are offsets from where the object started: start it at the world origin to "
             "follow the drawn line itself). The road ends where the object's colliders would run into a static "
             "solid collider: it stops at a wall instead of driving through it.");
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
    PathMovement* movement = pathMovement.Get();
    if (!movement) return;
    std::vector<PathElement> path;
    path.reserve(points.size());
    for (Vec3 p : points) path.push_back({p, 0.0f});
    movement->SetPath(std::move(path));
    EndAtFirstWall(*movement);
}

// Sweeps the object's colliders leg by leg. The first leg runs from where the object stands now to
// the first point, so a wall in between ends the road as well.
void PathMover::EndAtFirstWall(PathMovement& movement) const {
    const PhysicsWorld& physics = GetScene().System<PhysicsWorld>();
    Vec3 at = GetTransform().Position();
    for (size_t i = 0; i < movement.path.size(); ++i) {
        Vec3 to = movement.ElementWorldPosition(static_cast<int32_t>(i));
        // Flattens the leg to the object's present height when the movement keeps it, so the sweep
        // tests the route that will be travelled, not the height of the drawn points.
        if (movement.keepHeight) to.y = at.y;
        const float free = physics.SweepAgainstStatic(Object(), at, to);
        if (free < 1.0f) {
            const float length = Distance(at, to);
            // The sweep gives the free share of the leg, so the gap is turned into a share too. On
            // a leg of 4 units with free = 0.5, keep is 0.5 - 0.02 / 4 = 0.495, which ends the
            // road at 1.98, 0.02 before contact. A gap larger than the free stretch would go
            // negative and is held at 0; a leg of no length skips the division.
            const float keep = length > 0.0f ? std::max(0.0f, free - kWallGap / length) : 0.0f;
            movement.path[i].position = Lerp(at, to, keep) - movement.Origin();
            // Keeps the shortened element as the last one and drops everything drawn beyond the
            // wall.
            movement.path.resize(i + 1);
            return;
        }
        at = to;
    }
}

}  // namespace VORLA_CONTROLS

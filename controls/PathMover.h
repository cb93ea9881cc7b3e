#pragma once
// PathMover: hands every path drawn with the scene's PathDraw to the PathMovement on its own
// object. The drawn points are world positions and pass on unchanged, while PathMovement takes
// positions as offsets from where its object started: an object that starts at the world origin
// traces the drawn line exactly, any other one a copy of it shifted by its starting position.
// The object is moved by setting its position, which nothing in the simulation stops, so the
// road ends where the object's colliders would first run into a wall (a static solid collider):
// a road drawn through a wall brings the cart up against it.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

class PathMovement;

namespace VORLA_CONTROLS {

class PathMover : public Component {
public:
    static void Reflect(TypeBuilder<PathMover>& type);
    static InstanceRef<PathMover> Instance;

    Ref<PathMovement> pathMovement;

protected:
    void OnCreate() override;

private:
    // How far short of a wall the road ends.
    static constexpr float kWallGap = 0.02f;

    void SetPoints(const std::vector<Vec3>& points);
    void EndAtFirstWall(PathMovement& movement) const;
};

}  // namespace VORLA_CONTROLS

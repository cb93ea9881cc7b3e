#pragma once
// PathDraw: records a path while the primary pointer is held — the points where the ray under
// the pointer meets the scene (anything on the default ray layers), each more than one unit from
// the one before, shown by the line renderer as they come — and announces it on release.
//
// The first point of a drawing is always taken (there is no previous point: the distance to it
// is infinite). The announced sequence is `points` itself, not a copy: the next press clears it,
// so a listener copies what it keeps. A press and release that hit nothing announce an empty
// path. The line keeps the last path until the next point is added.
#include <vector>

#include "platform/core/Channel.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

class LineRenderer;

namespace VORLA_CONTROLS {

class PathDraw : public Component {
public:
    static void Reflect(TypeBuilder<PathDraw>& type);
    static InstanceRef<PathDraw> Instance;

    static constexpr float kMinPointSpacing = 1.0f;

    using NewPathCreated = Delegate<const std::vector<Vec3>&>;

    PathDraw();

    Ref<LineRenderer> lineRenderer;
    std::vector<Vec3> points;
    // Never empty: it starts with a shared handler that does nothing; listeners add theirs.
    Channel<const std::vector<Vec3>&> onNewPathCreated;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    float DistanceToLastPoint(Vec3 point) const;
};

}  // namespace VORLA_CONTROLS

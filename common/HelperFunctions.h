#pragma once
// HelperFunctions: layout operations for other components.
//
// Rings: n items around a centre on the ground plane (height 0, whatever the centre's height),
// item i at the angle (2pi / n) * i from +x towards +z, in single precision. The first ring has
// radius r and holds maxNumObjectsInRadius items (all of them when fewer); each further ring is
// radiusIncrement wider and holds the next maxNumObjectsInRadius, or what is left.
// SpawnAroundCenterInCircle places copies of a template, one ring at the end of each frame, and
// then calls back with the copies; PositionsAroundCenterInCircle computes the same positions at
// once. Each callback receives the helper's own list, which the next call of the same operation
// clears. Both operations share `radius`, and a spawn in progress reads the helper's fields at
// every ring: run one ring operation at a time.
//
// Spans: placed at the midpoint of two points and turned so its right (x) axis runs along them
// (or back from the second to the first with mirrorZ), a sprite or box spans the two points once
// its x scale is the returned value: the distance over its current world width along x.
//
// Bad arguments (at most 0 items a ring, a zero width, two equal points) are the caller's fault:
// they log one error and do nothing, rather than loop forever or divide by zero.
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"
#include "platform/scene/TemplateRef.h"

namespace VORLA_COMMON {

class HelperFunctions : public Component {
public:
    static void Reflect(TypeBuilder<HelperFunctions>& type);
    static InstanceRef<HelperFunctions> Instance;

    using SpawnedCallback = Delegate<std::vector<Ref<SceneObject>>&>;
    using PositionsCallback = Delegate<std::vector<Vec3>&>;

    int32_t currentCountToSpawn = 0;
    int32_t countLeftToSpawn = 0;
    float radius = 0.0f;
    SpawnedCallback callbackFuncSpawned;
    std::vector<Ref<SceneObject>> agentsSpawned;
    int32_t currentCount = 0;
    int32_t countLeft = 0;
    PositionsCallback callbackFuncPositions;
    std::vector<Vec3> positionsAroundCenter;

    void SpawnAroundCenterInCircle(int32_t totalNumObjectsToSpawn, float r, float radiusIncrement,
                                   int32_t maxNumObjectsInRadius, const TemplateRef& prototype,
                                   SpawnedCallback callbackFunc, Vec3 center);
    void PositionsAroundCenterInCircle(int32_t totalNumObjects, float r, float radiusIncrement,
                                       int32_t maxNumObjectsInRadius, PositionsCallback callbackFunc, Vec3 centerPos);
    Vec3 GetScaleToSetForSpriteBetweenTwoPoints(SceneObject& _sprite, Vec3 _initialPosition, Vec3 _finalPosition,
                                                bool _mirrorZ);
    Vec3 GetScaleToSetForCubeBetweenTwoPoints(SceneObject& cube, Vec3 _initialPosition, Vec3 _finalPosition,
                                              bool _mirrorZ);

    // Item i of a ring of n (n >= 1) with radius R around `center`, at height 0.
    static Vec3 RingPosition(Vec3 center, float R, int32_t i, int32_t n);

protected:
    void OnCreate() override;

private:
    Routine SpawnAroundCircle(TemplateRef prototype, int32_t maxNumObjectsInRadius, float radiusIncrement, Vec3 center);
    void PositionsAroundCircle(int32_t maxNumObjectsInRadius, float radiusIncrement, Vec3 centerPos);
    Vec3 Span(SceneObject& object, float width, Vec3 a, Vec3 b, bool mirror, const char* operation);
};

}  // namespace VORLA_COMMON

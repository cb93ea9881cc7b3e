/*
 * Lays out items on concentric rings and fits an object between two points. Both ring operations
 * split the total with FirstRing and NextRing and place items with RingPosition, but spawning
 * handles one ring per routine run, while positions are computed in a single loop before the call
 * returns. Ring progress lives in the component's fields, so these must be set before the work
 * starts. The two span methods measure a renderer's width and leave the rest to Span.
 */
#include "common/HelperFunctions.h"

#include "platform/core/Log.h"
#include "platform/core/Trig.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Scene.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(HelperFunctions)

InstanceRef<HelperFunctions> HelperFunctions::Instance;

namespace {
// The ring sizes: the first ring's share of `total` and what is left after it.
void FirstRing(int32_t total, int32_t maxPerRing, int32_t& current, int32_t& left) {
    // With 10 items and 4 a ring, this gives a ring of 4 with 6 left. NextRing then gives 4 with 2
    // left, 2 with 0 left, and finally 0 with 0 left.
    if (maxPerRing < total) {
        current = maxPerRing;
        left = total - maxPerRing;
    } else {
        current = total;  // `left` keeps its value, 0 after any completed run
    }
}

// The next ring's share of what is left.
void NextRing(int32_t maxPerRing, int32_t& current, int32_t& left) {
    // A remainder equal to the limit takes the other branch, so it fills the ring and leaves 0; no
    // empty ring follows it in the spawn routine.
    if (left > maxPerRing) {
        current = maxPerRing;
        left -= maxPerRing;
    } else {
        current = left;
        left = 0;
    }
}
}  // namespace

void HelperFunctions::Reflect(TypeBuilder<HelperFunctions>& type) {
    type.Doc("Layout helpers for other components: objects or positions on rings around a centre (on the ground "
             "plane), and the placement and x scale that make a sprite or box span two points. Nothing in a level "
             "file calls them; the fields show the last ring operation.");
    type.Field("currentCountToSpawn", &HelperFunctions::currentCountToSpawn, "objects in the ring spawned next");
    type.Field("countLeftToSpawn", &HelperFunctions::countLeftToSpawn, "objects still to spawn after that ring");
    type.Field("radius", &HelperFunctions::radius, "radius of the current ring (both ring operations)");
    type.Field("agentsSpawned", &HelperFunctions::agentsSpawned, "the objects spawned, in order");
    type.Field("currentCount", &HelperFunctions::currentCount, "positions in the ring being laid out");
    type.Field("countLeft", &HelperFunctions::countLeft, "positions still to lay out after that ring");
    type.Field("positionsAroundCenter", &HelperFunctions::positionsAroundCenter, "the positions, in order");
}

void HelperFunctions::OnCreate() { Instance = this; }

// For n = 4 and R = 2, item 1 is at a quarter turn, about 2 along z from the centre. Index n would
// fall on item 0 again, so callers stop at n - 1.
Vec3 HelperFunctions::RingPosition(Vec3 center, float R, int32_t i, int32_t n) {
    const float step = 6.2831855f / static_cast<float>(n);
    const float angle = step * static_cast<float>(i);
    return {center.x + R * Trig::Cos(angle), 0.0f, center.z + R * Trig::Sin(angle)};
}

void HelperFunctions::SpawnAroundCenterInCircle(int32_t totalNumObjectsToSpawn, float r, float radiusIncrement,
                                                int32_t maxNumObjectsInRadius, const TemplateRef& prototype,
                                                SpawnedCallback callbackFunc, Vec3 center) {
    // With a limit of 0, NextRing would hand out 0 items and leave the remainder unchanged, so the
    // routine would keep starting itself without finishing.
    if (maxNumObjectsInRadius < 1) {
        Log::Error(Object().Path() + ": SpawnAroundCenterInCircle needs at least 1 object a ring");
        return;
    }
    agentsSpawned.clear();
    // The counts, callback and radius must be in the fields before StartRoutine, because the
    // routine takes them from there and not from its arguments.
    FirstRing(totalNumObjectsToSpawn, maxNumObjectsInRadius, currentCountToSpawn, countLeftToSpawn);
    callbackFuncSpawned = std::move(callbackFunc);
    radius = r;
    StartRoutine(SpawnAroundCircle(prototype, maxNumObjectsInRadius, radiusIncrement, center));
}

// The template is taken by value so that the routine has its own reference across the wait,
// whatever happens to the caller's.
Routine HelperFunctions::SpawnAroundCircle(TemplateRef prototype, int32_t maxNumObjectsInRadius, float radiusIncrement,
                                           Vec3 center) {
    co_await WaitForEndOfFrame{};
    SceneObject* root = prototype.root.Get();
    for (int32_t i = 0; i < currentCountToSpawn; ++i) {
        // A missing template root or a failed copy ends only this ring's loop. The counts still
        // run down ring by ring, so the callback still comes, with fewer objects than asked for.
        if (!root) break;
        SceneObject* copy = GetScene().Instantiate(prototype, RingPosition(center, radius, i, currentCountToSpawn),
                                                   root->GetTransform().Rotation());
        if (!copy) break;
        agentsSpawned.push_back(Ref<SceneObject>(copy));
    }
    if (countLeftToSpawn <= 0) {
        callbackFuncSpawned(agentsSpawned);
        co_return;
    }
    // Radius and counts advance before the next routine starts, since it reads them from the
    // fields. Each run places one ring, so 10 objects at 4 a ring take three runs.
    radius += radiusIncrement;
    NextRing(maxNumObjectsInRadius, currentCountToSpawn, countLeftToSpawn);
    StartRoutine(SpawnAroundCircle(prototype, maxNumObjectsInRadius, radiusIncrement, center));
}

void HelperFunctions::PositionsAroundCenterInCircle(int32_t totalNumObjects, float r, float radiusIncrement,
                                                    int32_t maxNumObjectsInRadius, PositionsCallback callbackFunc,
                                                    Vec3 centerPos) {
    if (maxNumObjectsInRadius < 1) {
        Log::Error(Object().Path() + ": PositionsAroundCenterInCircle needs at least 1 position a ring");
        return;
    }
    positionsAroundCenter.clear();
    FirstRing(totalNumObjects, maxNumObjectsInRadius, currentCount, countLeft);
    callbackFuncPositions = std::move(callbackFunc);
    radius = r;
    PositionsAroundCircle(maxNumObjectsInRadius, radiusIncrement, centerPos);
}

void HelperFunctions::PositionsAroundCircle(int32_t maxNumObjectsInRadius, float radiusIncrement, Vec3 centerPos) {
    // Ends once NextRing has found nothing left and set the count to 0. A total of 0 skips the
    // loop, and the callback receives an empty list.
    while (currentCount > 0) {
        for (int32_t i = 0; i < currentCount; ++i) {
            // The ring's actual count sets the spacing, so a partly filled last ring is still
            // spread over the whole circle: 2 leftover items lie opposite each other.
            positionsAroundCenter.push_back(RingPosition(centerPos, radius, i, currentCount));
        }
        radius += radiusIncrement;
        NextRing(maxNumObjectsInRadius, currentCount, countLeft);
    }
    // Runs before PositionsAroundCenterInCircle returns, so callers must be ready for the callback
    // during their own call.
    callbackFuncPositions(positionsAroundCenter);
}

// Moves and turns the object but does not scale it; the caller has to apply the returned scale.
Vec3 HelperFunctions::Span(SceneObject& object, float width, Vec3 a, Vec3 b, bool mirror, const char* operation) {
    const Vec3 along = b - a;
    // Written as a negated comparison so that a NaN width is rejected too. On failure the object
    // stays where it was and the returned scale is 1 on each axis.
    if (!(width > 0.0f) || along.SqrLength() <= 0.0f) {
        Log::Error(Object().Path() + ": " + operation +
                   " needs a renderer wider than 0 along x and two different "
                   "points");
        return {1, 1, 1};
    }
    Transform& tf = object.GetTransform();
    tf.SetPosition({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f});
    const Vec3 direction = along.Normalized();
    tf.SetRotation(Quat::FromToRotation(Vec3::Right(), direction));
    // Replaces the rotation just set instead of adding to it, so the x axis points from b to a.
    if (mirror) tf.SetRotation(Quat::FromToRotation(Vec3::Right(), -direction));
    // Points 6 apart and a width of 2 give an x scale of 3.
    return {along.Length() / width, 1, 1};
}

Vec3 HelperFunctions::GetScaleToSetForSpriteBetweenTwoPoints(SceneObject& _sprite, Vec3 _initialPosition,
                                                             Vec3 _finalPosition, bool _mirrorZ) {
    SpriteRenderer* renderer = _sprite.GetComponent<SpriteRenderer>();
    // The width is taken before Span turns the object, because rotation changes the world bounds.
    // A missing renderer gives 0, which Span rejects with an error.
    float width = renderer ? renderer->WorldBounds().Size().x : 0.0f;
    return Span(_sprite, width, _initialPosition, _finalPosition, _mirrorZ, "GetScaleToSetForSpriteBetweenTwoPoints");
}

Vec3 HelperFunctions::GetScaleToSetForCubeBetweenTwoPoints(SceneObject& cube, Vec3 _initialPosition,
                                                           Vec3 _finalPosition, bool _mirrorZ) {
    MeshRenderer* renderer = cube.GetComponent<MeshRenderer>();
    float width = renderer ? renderer->WorldBounds().Size().x : 0.0f;
    return Span(cube, width, _initialPosition, _finalPosition, _mirrorZ, "GetScaleToSetForCubeBetweenTwoPoints");
}

}  // namespace VORLA_COMMON

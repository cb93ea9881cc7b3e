// Ray casts: the first hit only, layer masks, length limits, triggers per setting, layer 2
// skipped by default, and exact hits on each shape.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeRaycast.h"
#include "platform/scene/Scene.h"
#include "tests/support/TestEngine.h"

namespace {
// Along +z from the origin: an ignore-raycast box at z 2, a trigger at z 3, a solid box at
// z 5 and one on layer 8 at z 10; each is 1 m deep, so its near face is 0.5 m before its centre.
const char* kCorridor = R"({"objects": [
    {"name": "Ignored", "layer": 2, "position": [0, 0, 2], "components": [{"type": "BoxCollider"}]},
    {"name": "Volume", "position": [0, 0, 3], "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "Near", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
    {"name": "Far", "layer": 8, "position": [0, 0, 10], "components": [{"type": "BoxCollider"}]}]})";

// The direction has unit length and the origin is zero, so a hit's distance is also the z of its
// point.
const Ray kAlongZ{{0, 0, 0}, {0, 0, 1}};
}  // namespace

// Every case loads the corridor into a new engine, since the project settings go in through the
// engine's constructor. Mask, length and trigger rule together decide which box is met first.
TEST(Raycast, FirstHitHonoursMaskLengthAndTriggers) {
    struct Case {
        const char* name;
        float maxDistance;
        LayerMask mask;
        QueryTriggers triggers;
        bool projectHitsTriggers;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    const LayerMask all = LayerMask::All();
    // Layer n is bit n, so this clears bits 0 and 2 and keeps bit 8: the ray passes Ignored,
    // Volume and Near and stops at Far, 10 - 0.5 = 9.5 m away.
    const LayerMask notDefault{~1u & ~4u};  // neither layer 0 nor 2
    // UseGlobal follows the project's setting, while Ignore and Collide override it. Near's face
    // is at 5 - 0.5 = 4.5: a limit of 4.0 misses it and a limit of exactly 4.5 still hits, so the
    // limit is inclusive.
    const Case cases[] = {
        {"defaults: layer 2 skipped, triggers hit", PhysicsWorld::kUnbounded, LayerMask::DefaultRaycastLayers(),
         QueryTriggers::UseGlobal, true, "Volume", 2.5f},
        {"project ignores triggers", PhysicsWorld::kUnbounded, LayerMask::DefaultRaycastLayers(),
         QueryTriggers::UseGlobal, false, "Near", 4.5f},
        {"query ignores triggers", PhysicsWorld::kUnbounded, LayerMask::DefaultRaycastLayers(), QueryTriggers::Ignore,
         true, "Near", 4.5f},
        {"query hits triggers though the project doesn't", PhysicsWorld::kUnbounded, LayerMask::DefaultRaycastLayers(),
         QueryTriggers::Collide, false, "Volume", 2.5f},
        {"every layer", PhysicsWorld::kUnbounded, all, QueryTriggers::UseGlobal, true, "Ignored", 1.5f},
        {"mask passes through layer 0", PhysicsWorld::kUnbounded, notDefault, QueryTriggers::UseGlobal, true, "Far",
         9.5f},
        {"too short", 4.0f, LayerMask::DefaultRaycastLayers(), QueryTriggers::Ignore, true, nullptr, 0},
        {"just long enough", 4.5f, LayerMask::DefaultRaycastLayers(), QueryTriggers::Ignore, true, "Near", 4.5f},
        {"empty mask", PhysicsWorld::kUnbounded, LayerMask::None(), QueryTriggers::UseGlobal, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectSettings project = TestEngine::DefaultProject();
        project.queriesHitTriggers = c.projectHitsTriggers;
        TestEngine t(project);
        Scene& scene = t.Load(kCorridor);
        auto hit = scene.System<PhysicsWorld>().Raycast(kAlongZ, c.maxDistance, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object->name, c.expected);
        EXPECT_EQ(hit->collider, hit->object->GetComponent<Collider>());
        EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
        EXPECT_NEAR((hit->point - Vec3(0, 0, c.distance)).Length(), 0.0f, 1e-5f);
        EXPECT_EQ(hit->normal, Vec3(0, 0, -1));
        EXPECT_EQ(hit->rigidbody, nullptr);
    }
}

// No frame runs between the changes and the cast, so the query itself has to pick up the new pose
// and layer. Near is now behind Far, and Volume is on layer 2, which the default mask skips, so
// Far is the first hit.
TEST(Raycast, SeesObjectsWhereTheyAreNow) {
    TestEngine t;
    Scene& scene = t.Load(kCorridor);
    PhysicsWorld& world = scene.System<PhysicsWorld>();
    scene.FindObject("Near")->GetTransform().SetPosition({0, 0, 20});
    scene.FindObject("Volume")->SetLayer(2);
    auto hit = world.Raycast(kAlongZ);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name, "Far");
}

TEST(Raycast, OnATieTheColliderRegisteredFirstWins) {
    // Two boxes in the same place: the ray meets both faces at the same distance. Registration
    // follows enabling, so switching the first off and on again puts it behind the second.
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [
        {"name": "First", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
        {"name": "Second", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]}]})");
    PhysicsWorld& world = scene.System<PhysicsWorld>();
    auto hit = world.Raycast(kAlongZ);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name, "First");
    Collider* first = scene.FindObject("First")->GetComponent<Collider>();
    first->SetEnabled(false);
    first->SetEnabled(true);
    hit = world.Raycast(kAlongZ);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name, "Second");
    // The distance is the same 5 - 0.5 as before, so the change of winner comes from the order
    // alone.
    EXPECT_FLOAT_EQ(hit->distance, 4.5f);
}

// Calls the shape test directly with hand-built ColliderInfo values, so no scene, layer or trigger
// rule takes part.
TEST(ShapeRaycast, HitsEachShapeExactly) {
    struct Case {
        const char* name;
        ColliderInfo shape;
        Ray ray;
        std::optional<float> distance;
        Vec3 normal;
    };
    auto box = [](Vec3 p, Quat q, Vec3 h) {
        ColliderInfo s;
        s.shape = ColliderShape::Box;
        s.position = p;
        s.rotation = q;
        s.halfExtents = h;
        return s;
    };
    auto sphere = [](Vec3 p, float r) {
        ColliderInfo s;
        s.shape = ColliderShape::Sphere;
        s.position = p;
        s.radius = r;
        return s;
    };
    // halfHeight runs from the centre to the middle of a cap and leaves the radius out; dir picks
    // the long axis, 0 for x, 1 for y and 2 for z. With radius 0.5 and halfHeight 1 the tip is 1.5
    // from the centre, so a ray down from y 10 travels 8.5.
    auto capsule = [](Vec3 p, Quat q, float r, float halfHeight, int dir) {
        ColliderInfo s;
        s.shape = ColliderShape::Capsule;
        s.position = p;
        s.rotation = q;
        s.radius = r;
        s.halfHeight = halfHeight;
        s.direction = dir;
        return s;
    };
    const float inv2 = 1.0f / std::sqrt(2.0f);
    // The quarter turn swaps the box's x and z half sizes, so the near face moves from 5 - 3 = 2
    // to 5 - 1 = 4. The off-centre sphere has its centre 1 from the ray and radius 2, so half the
    // chord is √(4 - 1) and the hit is at 10 - √3, with normal (hit - centre) / 2. A ray that
    // starts inside a box or sphere reports no hit. Past a capsule's end, x 1.6 misses because the
    // tip is at 1 + 0.5 = 1.5.
    const Case cases[] = {
        {"box face", box({0, 0, 5}, {}, {1, 2, 3}), {{0, 0, 0}, {0, 0, 1}}, 2.0f, {0, 0, -1}},
        {"box turned a quarter",
         box({0, 0, 5}, Quat::Euler(0, 90, 0), {1, 2, 3}),
         {{0, 0, 0}, {0, 0, 1}},
         4.0f,
         {0, 0, -1}},
        {"box turned 45° met square on",
         box({0, 0, 5}, Quat::Euler(0, 45, 0), {1, 1, 1}),
         {Vec3(0, 0, 5) - Vec3(inv2, 0, inv2) * 5.0f, {inv2, 0, inv2}},
         4.0f,
         {-inv2, 0, -inv2}},
        {"box missed beside", box({3, 0, 5}, {}, {1, 1, 1}), {{0, 0, 0}, {0, 0, 1}}, std::nullopt, {}},
        {"box behind the origin", box({0, 0, -5}, {}, {1, 1, 1}), {{0, 0, 0}, {0, 0, 1}}, std::nullopt, {}},
        {"from inside a box", box({0, 0, 0}, {}, {1, 1, 1}), {{0, 0, 0}, {0, 0, 1}}, std::nullopt, {}},
        {"sphere", sphere({0, 0, 10}, 2), {{0, 0, 0}, {0, 0, 1}}, 8.0f, {0, 0, -1}},
        {"sphere grazed off centre",
         sphere({0, 1, 10}, 2),
         {{0, 0, 0}, {0, 0, 1}},
         10.0f - std::sqrt(3.0f),
         Vec3(0, -1, -std::sqrt(3.0f)) / 2.0f},
        {"from inside a sphere", sphere({0, 0, 0}, 2), {{0, 0, 0}, {0, 0, 1}}, std::nullopt, {}},
        {"upright capsule from the side",
         capsule({0, 0, 5}, {}, 0.5f, 1, 1),
         {{0, 0.8f, 0}, {0, 0, 1}},
         4.5f,
         {0, 0, -1}},
        {"upright capsule on its cap", capsule({0, 0, 0}, {}, 0.5f, 1, 1), {{0, 10, 0}, {0, -1, 0}}, 8.5f, {0, 1, 0}},
        {"capsule along z, end on", capsule({0, 0, 5}, {}, 0.5f, 1, 2), {{0, 0, 0}, {0, 0, 1}}, 3.5f, {0, 0, -1}},
        {"capsule along x, side on", capsule({0, 0, 5}, {}, 0.5f, 1, 0), {{0.9f, 0, 0}, {0, 0, 1}}, 4.5f, {0, 0, -1}},
        {"capsule along x missed past its end",
         capsule({0, 0, 5}, {}, 0.5f, 1, 0),
         {{1.6f, 0, 0}, {0, 0, 1}},
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = RaycastShape(c.shape, c.ray, 100.0f);
        // Both sides agree on hit or miss from here on, so a hit below means the expected distance
        // is set too.
        ASSERT_EQ(hit.has_value(), c.distance.has_value());
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, *c.distance, 1e-5f);
        EXPECT_NEAR((hit->normal - c.normal).Length(), 0.0f, 1e-5f);
    }
}

// Reads the list straight after loading, without running a frame. Crate covers position, rotation,
// scale and collider centre together; Ball and Pill have uneven scales, which a sphere and a
// capsule must reduce to one radius.
TEST(PhysicsWorld, CollidersListsWorldPosesAndScaledSizesInRegistrationOrder) {
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [
        {"name": "Crate", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 3, 4], "components": [
            {"type": "Rigidbody"}, {"type": "BoxCollider", "size": [1, 2, 0.5], "center": [0, 1, 0], "friction": 0.2}]},
        {"name": "Ball", "layer": 5, "scale": [1, 3, 2], "components": [{"type": "SphereCollider", "radius": 0.5, "isTrigger": true}]},
        {"name": "Pill", "scale": [2, 3, 1], "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4, "direction": 1}]}]})");
    const std::vector<ColliderInfo>& list = scene.System<PhysicsWorld>().Colliders();
    ASSERT_EQ(list.size(), 3u);
    const ColliderInfo& box = list[0];
    EXPECT_EQ(box.shape, ColliderShape::Box);
    EXPECT_EQ(box.halfExtents, Vec3(1, 3, 1));                          // size × scale / 2
    // The local centre (0, 1, 0) becomes (0, 3, 0) under the scale, the turn about y leaves it
    // alone, and the object's y of 2 makes 5.
    EXPECT_NEAR((box.position - Vec3(1, 5, 3)).Length(), 0.0f, 1e-5f);  // centre carried by scale
    EXPECT_EQ(box.rigidbody, scene.FindObject("Crate")->GetComponent<Rigidbody>());
    EXPECT_EQ(box.friction, 0.2f);
    // Turned a quarter about y, the box spans 1 along x and 1 along z in the world.
    EXPECT_NEAR((box.bounds.min - Vec3(0, 2, 2)).Length(), 0.0f, 1e-5f);
    // In y the centre 5 ± 3 gives 2 to 8.
    EXPECT_NEAR((box.bounds.max - Vec3(2, 8, 4)).Length(), 0.0f, 1e-5f);

    EXPECT_EQ(list[1].shape, ColliderShape::Sphere);
    EXPECT_EQ(list[1].radius, 1.5f);  // by the largest scale axis
    EXPECT_TRUE(list[1].isTrigger);
    EXPECT_EQ(list[1].layer, 5);
    EXPECT_EQ(list[1].rigidbody, nullptr);

    EXPECT_EQ(list[2].shape, ColliderShape::Capsule);
    // 0.5 × 2 = 1; the y scale of 3 is left out because y is the long axis and goes into the
    // height.
    EXPECT_EQ(list[2].radius, 1.0f);      // by the larger of x and z
    EXPECT_EQ(list[2].halfHeight, 5.0f);  // 4 × 3 / 2 minus the radius
    // The cap centre at the upper end, halfHeight above the object at the origin; the surface
    // reaches one radius further, to y 6.
    EXPECT_EQ(list[2].CapB(), Vec3(0, 5, 0));

    // A ray sees the scaled shape: the crate's top is at its centre (y 5) plus 3.
    auto hit = scene.System<PhysicsWorld>().Raycast({{1, 20, 3}, {0, -1, 0}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 8.0f, 1e-5f);
}

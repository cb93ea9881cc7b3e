// The debug drawing: each category draws what it names where it is, and nothing else.
#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/render/SceneCollector.h"
#include "tests/platform/rope/RopeFixture.h"
#include "tests/support/TestEngine.h"

namespace {
// The numbers below rest on this layout. The ground's top face is at y = 0 and it spans x -20 to
// 20 and z -10 to 30. The trigger is a sphere of radius 2 at (6, 1, 12), clear of the crate and
// the rope.
const char* kScene = R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 20, -10], "rotation": [50, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "Ground", "position": [0, -0.5, 10], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
    {"name": "Zone", "position": [6, 1, 12], "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 2}]},
    {"name": "Crate", "position": [-4, 0.6, 8], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"},
        {"type": "RopeCollider"}, {"type": "RopeRigidbody"}]},
    {"name": "Post", "position": [-4, 1, 2], "components": [{"type": "Rigidbody", "isKinematic": true},
        {"type": "RopeCollider"}]},
    {"name": "Solver", "components": [{"type": "RopeSolver"}]}]})";

struct Drawn {
    RenderList list;
    std::vector<Vec3> points;  // the overlay's vertices
    size_t labels = 0;
};

// Collects twice into the same list: first with a default collector to count the ordinary UI
// commands, then with the wanted categories. The difference is the number of labels, which holds
// only because Collect replaces what the list held.
Drawn Draw(Scene& scene, unsigned categories) {
    SceneCollector collector;
    collector.debug.categories = categories;
    Drawn d;
    SceneCollector().Collect(scene, {720, 1280}, d.list);
    const size_t uiWithout = d.list.ui.size();
    collector.Collect(scene, {720, 1280}, d.list);
    for (const UnlitVertex& v : d.list.overlay.vertices) d.points.push_back(v.position);
    d.labels = d.list.ui.size() - uiWithout;
    return d;
}

// The box is widened by slack on every side. An empty set fails, so a category that draws nothing
// cannot pass as being in the right place.
bool AllWithin(const std::vector<Vec3>& points, Vec3 min, Vec3 max, float slack) {
    for (Vec3 p : points) {
        if (p.x < min.x - slack || p.y < min.y - slack || p.z < min.z - slack || p.x > max.x + slack ||
            p.y > max.y + slack || p.z > max.z + slack) {
            return false;
        }
    }
    return !points.empty();
}
}  // namespace

TEST(DebugDrawing, EachCategoryDrawsWhatItNamesWhereItIs) {
    TestEngine t;
    Scene& scene = t.Load(kScene);
    ropetest::RopeSetup setup;
    setup.a = {-4, 1, 2};
    setup.b = {-4, 0.6f, 8};
    setup.particles = 12;
    setup.start = scene.FindObject("Post")->GetComponent<RopeCollider>();
    setup.end = scene.FindObject("Crate")->GetComponent<RopeCollider>();
    ropetest::BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
    // Thirty frames are about half a second.
    for (int i = 0; i < 30; ++i) t.RunFrame();  // the crate settles on the ground

    // With no category bit set the overlay must stay empty, so the points found below come from
    // the categories asked for.
    EXPECT_TRUE(Draw(scene, 0).points.empty());
    // Solid colliders: the ground's outline spans the ground, the crate's sits round the crate.
    Drawn solid = Draw(scene, DebugDrawing::Colliders);
    // The zone's sphere reaches y = 3, above the 1.2 + 0.2 allowed here, so a trigger drawn among
    // the solid colliders would fail.
    EXPECT_TRUE(AllWithin(solid.points, {-20, -1, -10}, {20, 1.2f, 30}, 0.2f));
    // Each edge takes four overlay vertices, which makes 2 * 12 * 4 = 96. An outline for the rope
    // colliders would raise the count.
    EXPECT_EQ(solid.points.size(), 2u * 12 * 4) << "two boxes of twelve edges";
    // The trigger: three circles of radius 2 round its centre, nothing of the solid ones.
    Drawn trigger = Draw(scene, DebugDrawing::Triggers);
    EXPECT_TRUE(AllWithin(trigger.points, {4, -1, 10}, {8, 3, 14}, 0.1f));
    // Contacts: where the crate rests on the ground.
    Drawn contacts = Draw(scene, DebugDrawing::Contacts);
    // The crate's footprint with 0.1 to spare: x -4.5 to -3.5 and z 7.5 to 8.5, at the ground's
    // top face.
    EXPECT_TRUE(AllWithin(contacts.points, {-4.6f, -0.2f, 7.4f}, {-3.4f, 0.2f, 8.6f}, 0.2f));
    // The rope: between the post and the crate, with its numbers.
    Drawn rope = Draw(scene, DebugDrawing::Ropes);
    EXPECT_TRUE(AllWithin(rope.points, {-4.5f, -0.5f, 1.5f}, {-3.5f, 1.5f, 8.5f}, 0.2f));
    EXPECT_EQ(rope.labels, 2u) << "one label (and its shadow)";
    // The label's text is expected in the last UI command.
    EXPECT_NE(rope.list.ui.back().text.find("strain "), std::string::npos) << rope.list.ui.back().text;
}

// A ray cast is kept, from its start to what it hit, for kRecentRaySteps physics steps, then goes.
TEST(DebugDrawing, RaysShowToTheirHitForHalfASecond) {
    TestEngine t;
    Scene& scene = t.Load(kScene);
    t.RunFrame();
    // Straight down from y = 10 at z = 20, which is over the ground and away from the other
    // objects.
    auto hit = scene.System<PhysicsWorld>().Raycast({{0, 10, 20}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    // Picks the test's own ray by its origin, since the scene may cast others. It reads the world
    // afresh on each call, so it can be asked again after more frames.
    auto ours = [&] {
        std::vector<PhysicsWorld::CastRay> found;
        for (const auto& ray : scene.System<PhysicsWorld>().RecentRays()) {
            if (ray.from == Vec3{0, 10, 20}) found.push_back(ray);
        }
        return found;
    };
    ASSERT_EQ(ours().size(), 1u);
    EXPECT_TRUE(ours()[0].hit);
    EXPECT_NEAR(Distance(ours()[0].to, hit->point), 0, 1e-4f);
    EXPECT_EQ(scene.System<PhysicsWorld>().RecentRays().back().from, (Vec3{0, 10, 20})) << "newest last";
    // Age is measured in physics steps, not frames. The first loop stops when the ray is exactly
    // kRecentRaySteps old and must still be listed, the second as soon as the count moves past
    // that.
    const int64_t cast = scene.System<PhysicsWorld>().StepCount();
    while (scene.System<PhysicsWorld>().StepCount() < cast + PhysicsWorld::kRecentRaySteps) t.RunFrame();
    EXPECT_EQ(ours().size(), 1u) << "still there at the last step it is kept";
    while (scene.System<PhysicsWorld>().StepCount() == cast + PhysicsWorld::kRecentRaySteps) t.RunFrame();
    EXPECT_TRUE(ours().empty());
}

TEST(DebugDrawing, ParsesListsOfCategories) {
    struct Case {
        const char* text;
        // Empty means the list is refused; 0 is a valid answer meaning no category.
        std::optional<unsigned> categories;
    };
    const Case cases[] = {
        {"colliders", DebugDrawing::Colliders},
        {"rays,ropes", DebugDrawing::Rays | DebugDrawing::Ropes},
        {"all", DebugDrawing::kAll},
        {"none", 0u},
        {"ropes,colider", std::nullopt},
        {"", 0u},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(DebugDrawing::Parse(c.text, error), c.categories) << c.text;
        // Tests whether the optional is empty, not whether the mask is 0, so "none" does not come
        // in here. One unknown word refuses the whole list, even next to a valid one, and the
        // error must quote that word.
        if (!c.categories) {
            EXPECT_NE(error.find("\"colider\""), std::string::npos) << error;
        }
    }
}

// Contacts: OnContact on both sides when a touching pair begins, naming the other party.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "tests/platform/physics/PhysicsProbe.h"
#include "tests/support/TestEngine.h"

namespace {
constexpr float kDt = 0.02f;
using Log = std::vector<std::string>;
}  // namespace

TEST(Contact, DynamicOnStaticNamesTheOtherPartyOnBothSides) {
    // A body falls on the ground with its collider on a child: the ground hears of the child's
    // collider and of the body's object; the body's object and the child both hear of the ground.
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}, {"type": "PhysicsProbe"}]},
        {"name": "Body", "position": [0, 2, 0], "components": [{"type": "Rigidbody"}, {"type": "PhysicsProbe"}],
         "children": [{"name": "Shell", "components": [{"type": "BoxCollider"}, {"type": "PhysicsProbe"}]}]}]})");
    t.RunFrames(100, kDt);
    PhysicsProbe& ground = ProbeOn(scene, "Ground");
    EXPECT_EQ(ground.log, Log{"contact Shell body=Body"});
    EXPECT_EQ(ProbeOn(scene, "Body").log, Log{"contact Ground body=none"});
    EXPECT_EQ(ProbeOn(scene, "Body/Shell").log, Log{"contact Ground body=none"});

    const Contact& c = ground.contacts.at(0);
    EXPECT_EQ(c.otherCollider, scene.FindObject("Body/Shell")->GetComponent<Collider>());
    EXPECT_EQ(c.otherRigidbody, scene.FindObject("Body")->GetComponent<Rigidbody>());
    EXPECT_EQ(c.thisCollider, scene.FindObject("Ground")->GetComponent<Collider>());
    EXPECT_NEAR(c.normal.y, -1.0f, 1e-3f);  // the ground is pushed down by the body
    EXPECT_NEAR(c.point.y, 0.0f, 0.15f);    // within the first step's penetration
    const Contact& b = ProbeOn(scene, "Body").contacts.at(0);
    EXPECT_NEAR(b.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(b.otherRigidbody, nullptr);
}

TEST(Contact, KinematicBodyMovedIntoAStaticColliderReportsTheContact) {
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [
        {"name": "Wall", "position": [3, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "PhysicsProbe"}]},
        {"name": "Shuttle", "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "PhysicsProbe"}]}]})");
    t.RunFrames(3, kDt);
    EXPECT_TRUE(ProbeOn(scene, "Wall").log.empty());
    scene.FindObject("Shuttle")->GetTransform().SetPosition({2.2f, 0, 0});
    t.RunFrames(3, kDt);
    EXPECT_EQ(ProbeOn(scene, "Wall").log, Log{"contact Shuttle body=Shuttle"});
    EXPECT_EQ(ProbeOn(scene, "Shuttle").log, Log{"contact Wall body=none"});
    // Moving away and back in begins a new contact.
    scene.FindObject("Shuttle")->GetTransform().SetPosition({0, 0, 0});
    t.RunFrames(2, kDt);
    scene.FindObject("Shuttle")->GetTransform().SetPosition({2.2f, 0, 0});
    t.RunFrames(2, kDt);
    EXPECT_EQ(ProbeOn(scene, "Wall").Count("contact Shuttle body=Shuttle"), 2);
}

TEST(Contact, LayersThatDoNotCollidePassThrough) {
    ProjectSettings project = TestEngine::DefaultProject();
    project.SetLayersCollide(0, 7, false);
    TestEngine t(project);
    Scene& scene = t.Load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}, {"type": "PhysicsProbe"}]},
        {"name": "Box", "position": [0, 1, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
    t.RunFrames(40, kDt);
    float restingY = scene.FindObject("Box")->GetTransform().Position().y;
    EXPECT_NEAR(restingY, 0.5f, 0.02f);
    // Moved to layer 7 at run time, it falls through from the next step on.
    scene.FindObject("Box")->SetLayer(7);
    t.RunFrames(40, kDt);
    EXPECT_LT(scene.FindObject("Box")->GetTransform().Position().y, -2.0f);
    EXPECT_EQ(ProbeOn(scene, "Ground").Count("contact Box body=Box"), 1);
}

TEST(Contact, AStaticColliderMovedByItsTransformPushesAndCatchesBodies) {
    // A box sleeps on the ground; a static paddle is moved into it and shoves it aside. A static
    // shelf is moved under a held box, which is then let go and lands on it.
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
        {"name": "Box", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
        {"name": "Paddle", "position": [-5, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "PhysicsProbe"}]},
        {"name": "Faller", "position": [10, 13, 0], "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
        {"name": "Shelf", "position": [30, 0, 0], "scale": [3, 0.2, 3], "components": [{"type": "BoxCollider"}]}]})");
    t.RunFrames(200, kDt);  // long enough for the box to fall asleep
    scene.FindObject("Paddle")->GetTransform().SetPosition({-0.7f, 0.5f, 0});
    scene.FindObject("Shelf")->GetTransform().SetPosition({10, 10, 0});
    t.RunFrames(30, kDt);
    EXPECT_GT(scene.FindObject("Box")->GetTransform().Position().x, 0.25f);
    EXPECT_EQ(ProbeOn(scene, "Paddle").Count("contact Box body=Box"), 1);
    scene.FindObject("Faller")->GetComponent<Rigidbody>()->isKinematic = false;
    t.RunFrames(100, kDt);
    EXPECT_NEAR(scene.FindObject("Faller")->GetTransform().Position().y, 10.6f, 0.03f);
}

// Trigger volumes: enter, stay and exit on both sides, exits when a side goes away, colliders of
// one body counted apart, and a trigger turned solid.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "tests/platform/physics/PhysicsProbe.h"
#include "tests/support/TestEngine.h"

namespace {
constexpr float kDt = 0.02f;

// A static trigger volume 2 m wide at the origin and a kinematic mover far to its left.
const char* kGoalAndMover = R"({"objects": [
    {"name": "Goal", "scale": [2, 2, 2], "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "PhysicsProbe"}]},
    {"name": "Mover", "position": [-10, 0, 0], "components": [
        {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "PhysicsProbe"}]}]})";

void MoveTo(Scene& scene, const char* name, Vec3 p) { scene.FindObject(name)->GetTransform().SetPosition(p); }

using Log = std::vector<std::string>;
}  // namespace

// Goal spans -1 to 1 along x, and Mover, a unit box at 0.5, spans 0 to 1, so they overlap for
// three steps. The step that reports the enter also reports a stay, giving three stays for three
// frames, and the step after leaving reports the exit and no stay.
TEST(Trigger, EnterOnceStayEveryStepExitOnLeavingOnBothSides) {
    TestEngine t;
    Scene& scene = t.Load(kGoalAndMover);
    PhysicsProbe& goal = ProbeOn(scene, "Goal");
    PhysicsProbe& mover = ProbeOn(scene, "Mover");
    t.RunFrames(2, kDt);
    EXPECT_TRUE(goal.log.empty());
    MoveTo(scene, "Mover", {0.5f, 0, 0});
    t.RunFrames(3, kDt);
    MoveTo(scene, "Mover", {10, 0, 0});
    t.RunFrames(2, kDt);
    // Comparing whole logs checks the order as well, and that the second frame outside adds
    // nothing after the exit.
    EXPECT_EQ(goal.log, (Log{"enter Mover", "stay Mover", "stay Mover", "stay Mover", "exit Mover"}));
    EXPECT_EQ(mover.log, (Log{"enter Goal", "stay Goal", "stay Goal", "stay Goal", "exit Goal"}));
}

TEST(Trigger, NeedsARigidBodyOnOneSideAndCollidingLayers) {
    struct Case {
        const char* mover;
        bool reported;
    };
    // The movers sit at the origin, inside Goal, so distance plays no part. The two layer 9 cases
    // have a body and fail on the layer pair alone; the layer 3 case passes both conditions.
    const Case cases[] = {
        {R"({"name": "Mover", "components": [{"type": "BoxCollider"}]})", false},  // static vs static
        {R"({"name": "Mover", "layer": 9, "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]})",
         false},
        {R"({"name": "Mover", "layer": 9, "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider"}]})",
         false},
        {R"({"name": "Mover", "layer": 3, "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider"}]})",
         true},
    };
    ProjectSettings project = TestEngine::DefaultProject();
    project.SetLayersCollide(0, 9, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mover);
        TestEngine t(project);
        Scene& scene = t.Load(std::string(R"({"objects": [{"name": "Goal", "scale": [2, 2, 2], "components": [
            {"type": "BoxCollider", "isTrigger": true}, {"type": "PhysicsProbe"}]}, )") +
                              c.mover + "]}");
        t.RunFrames(2, kDt);
        EXPECT_EQ(ProbeOn(scene, "Goal").Count("enter Mover"), c.reported ? 1 : 0);
    }
}

TEST(Trigger, ExitWhenEitherSideIsSwitchedOffOrDestroyed) {
    // The side that stays hears the exit once and nothing after; a side whose collider alone
    // is switched off still has an active object, and hears it too. A destroyed object lives
    // to the end of the frame, so it stays inside for that frame's step.
    struct Case {
        const char* name;
        std::function<void(Scene&)> act;
        // The side whose log is read after act: it must outlive the change, as the reference to
        // its probe is held across the frames.
        const char* survivor;
        Log expected;
    };
    // A side that is inactive or whose collider is off is left out of the very next step, so the
    // exit comes first. A destroyed one still gives that step's stay, and its exit comes a step
    // later.
    const Case cases[] = {
        {"mover deactivated", [](Scene& s) { s.FindObject("Mover")->SetActive(false); }, "Goal", {"exit Mover"}},
        {"mover destroyed", [](Scene& s) { s.Destroy(*s.FindObject("Mover")); }, "Goal", {"stay Mover", "exit Mover"}},
        {"goal deactivated", [](Scene& s) { s.FindObject("Goal")->SetActive(false); }, "Mover", {"exit Goal"}},
        {"goal destroyed", [](Scene& s) { s.Destroy(*s.FindObject("Goal")); }, "Mover", {"stay Goal", "exit Goal"}},
        {"mover's collider disabled",
         [](Scene& s) { s.FindObject("Mover")->GetComponent<BoxCollider>()->SetEnabled(false); },
         "Mover",
         {"exit Goal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEngine t;
        Scene& scene = t.Load(kGoalAndMover);
        MoveTo(scene, "Mover", {0, 0, 0});
        t.RunFrames(2, kDt);
        PhysicsProbe& survivor = ProbeOn(scene, c.survivor);
        survivor.log.clear();
        c.act(scene);
        // Three frames are more than the expected lines need, so a repeated exit or a late stay
        // would show.
        t.RunFrames(3, kDt);
        EXPECT_EQ(survivor.log, c.expected);
    }
}

TEST(Trigger, ExitAndReenterWhenADeactivatedSideComesBack) {
    TestEngine t;
    Scene& scene = t.Load(kGoalAndMover);
    MoveTo(scene, "Mover", {0, 0, 0});
    t.RunFrames(1, kDt);
    scene.FindObject("Mover")->SetActive(false);
    // The frame apart gives the exit; coming back counts as a new overlap, with its own enter and
    // a stay in the same step, though the mover hasn't changed place.
    t.RunFrames(1, kDt);
    scene.FindObject("Mover")->SetActive(true);
    t.RunFrames(1, kDt);
    EXPECT_EQ(ProbeOn(scene, "Goal").log,
              (Log{"enter Mover", "stay Mover", "exit Mover", "enter Mover", "stay Mover"}));
}

TEST(Trigger, TwoCollidersOfOneBodyCountSeparately) {
    // The body's own collider and its child's are both inside: two stays per step, and the
    // body's object hears of both (the child's collider is part of its body).
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [
        {"name": "Goal", "scale": [4, 4, 4], "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "PhysicsProbe"}]},
        {"name": "Body", "position": [-0.5, 0, 0], "components": [
            {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "PhysicsProbe"}],
         "children": [{"name": "Part", "position": [1, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.25}]}]}]})");
    t.RunFrames(3, kDt);
    // Body's box spans x -0.75 to -0.25 and Part's sphere, at -0.5 + 1 = 0.5, spans 0.25 to 0.75,
    // so both lie inside Goal's -2 to 2 from the first step.
    PhysicsProbe& goal = ProbeOn(scene, "Goal");
    EXPECT_EQ(goal.Count("stay Body"), 3);
    EXPECT_EQ(goal.Count("stay Part"), 3);
    EXPECT_EQ(goal.Count("enter Body") + goal.Count("enter Part"), 2);
    // 2 colliders × 3 steps: Part has no body or probe of its own, and its stays reach the
    // parent's probe.
    EXPECT_EQ(ProbeOn(scene, "Body").Count("stay Goal"), 6);
}

TEST(Trigger, ATriggerSwitchedToSolidStartsColliding) {
    for (bool makeSolid : {false, true}) {
        SCOPED_TRACE(makeSolid);
        TestEngine t;
        Scene& scene = t.Load(R"({"objects": [
            {"name": "Floor", "position": [0, -0.5, 0], "scale": [10, 1, 10], "components": [
                {"type": "BoxCollider", "isTrigger": true}, {"type": "PhysicsProbe"}]},
            {"name": "Box", "position": [0, 2, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
        t.RunFrames(1, kDt);
        // Written to the field after a step has already run with the floor as a trigger, so the
        // physics world has to notice the change by itself.
        if (makeSolid) scene.FindObject("Floor")->GetComponent<BoxCollider>()->isTrigger = false;
        t.RunFrames(100, kDt);
        float y = scene.FindObject("Box")->GetTransform().Position().y;
        if (makeSolid) {
            EXPECT_NEAR(y, 0.5f, 0.02f);
            // Box rests on the floor for many steps, so a count of 1 shows a contact is reported
            // when the touch begins and not at every step.
            EXPECT_EQ(ProbeOn(scene, "Floor").Count("contact Box body=Box"), 1);
        } else {
            // 2 s of fall from y 2 with nothing to stop it ends near -18, and on the way the box
            // passes the 1 m thick floor once.
            EXPECT_LT(y, -5.0f);
            EXPECT_EQ(ProbeOn(scene, "Floor").Count("enter Box"), 1);
            EXPECT_EQ(ProbeOn(scene, "Floor").Count("exit Box"), 1);
        }
    }
}

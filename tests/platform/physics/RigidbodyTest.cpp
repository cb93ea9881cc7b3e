// Rigid bodies: gravity, resting, friction, kinematic bodies, freeze flags, forces, switches
// at run time, and the immediate access the rope solver uses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/physics/ConstantForce.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "tests/support/TestEngine.h"

namespace {
constexpr float kDt = 0.02f;
constexpr float kG = -9.81f;

// The unit box is scaled to 40 × 1 × 40 and centred at y -0.5, so its top is at y 0 and a unit box
// rests on it with its centre at 0.5.
const char* kGround = R"({"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40],
                          "components": [{"type": "BoxCollider"}]})";

std::string Scene1(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// body holds extra Rigidbody members as JSON without a leading comma, such as "mass": 2; when it
// is empty the comma is left out too, or the JSON would be broken. collider is a whole component
// and replaces the default box.
std::string Box(const std::string& name, const std::string& position, const std::string& body,
                const std::string& collider = R"({"type": "BoxCollider"})") {
    return R"({"name": ")" + name + R"(", "position": )" + position + R"(, "components": [{"type": "Rigidbody")" +
           (body.empty() ? "" : ", " + body) + "}, " + collider + "]}";
}

Rigidbody& Body(Scene& scene, const char* name) { return *scene.FindObject(name)->GetComponent<Rigidbody>(); }

// The first frame runs OnStart; fixed steps then come one per 0.02 s frame.
void Steps(TestEngine& t, int n) { t.RunFrames(n, kDt); }
}  // namespace

TEST(Rigidbody, FallsFreelyOneSemiImplicitStepPerFixedStep) {
    TestEngine t;
    Scene& scene = t.Load(Scene1(Box("Box", "[0, 100, 0]", "")));
    // A frame of zero length gets the start-up done without a physics step, so the 50 frames after
    // it are 50 steps.
    t.RunFrame(0.0f);
    const int n = 50;
    Steps(t, n);
    // v_k = k·g·dt, y_n = y0 + Σ v_k·dt = y0 + g·dt²·n(n+1)/2: exactly one Bullet step per fixed step.
    Rigidbody& rb = Body(scene, "Box");
    EXPECT_NEAR(rb.velocity.y, kG * kDt * n, 1e-4f);
    // The sum 50 × 51 / 2 is 1275, times 0.0004 and -9.81 is about -5.003, so y ends near 94.997.
    // Moving with the old velocity would use 49 × 50 / 2 = 1225 and end about 0.196 higher, far
    // outside the tolerance.
    EXPECT_NEAR(rb.Position().y, 100.0f + kG * kDt * kDt * n * (n + 1) / 2.0f, 2e-3f);
    EXPECT_EQ(scene.System<PhysicsWorld>().StepCount(), n);
}

TEST(Rigidbody, BoxDroppedOnGroundComesToRestOnIt) {
    TestEngine t;
    Scene& scene = t.Load(Scene1(std::string(kGround) + "," + Box("Box", "[0, 3, 0]", "")));
    Steps(t, 200);
    Rigidbody& rb = Body(scene, "Box");
    EXPECT_NEAR(rb.Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(rb.Position().x, 0.0f, 1e-3f);
    EXPECT_LT(rb.velocity.Length(), 0.05f);
    EXPECT_LT(Angle(rb.Rotation(), Quat::Identity()), 0.5f);
}

TEST(Rigidbody, FrictionStopsASlidingBoxWhereCoulombSays) {
    // A box sliding at v0 on the ground decelerates by μ·g and stops after v0² / (2μg).
    struct Case {
        float friction;
        float v0;
    };
    for (Case c : {Case{0.6f, 3.0f}, Case{0.3f, 2.0f}}) {
        SCOPED_TRACE(c.friction);
        TestEngine t;
        std::string f = std::to_string(c.friction);
        std::string ground = R"({"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40],
                                 "components": [{"type": "BoxCollider", "friction": )" +
                             f + "}]}";
        // Ground and box get the same friction and the expected distance uses that number as it
        // is, so a contact that multiplied the two (0.6 × 0.6 = 0.36) would slide too far and
        // fail.
        Scene& scene = t.Load(Scene1(ground + "," +
                                     Box("Box", "[0, 0.5, 0]", R"("velocity": [)" + std::to_string(c.v0) + ", 0, 0]",
                                         R"({"type": "BoxCollider", "friction": )" + f + "}")));
        Steps(t, 150);
        Rigidbody& rb = Body(scene, "Box");
        // 9 / (2 × 0.6 × 9.81) is about 0.76 m and 4 / (2 × 0.3 × 9.81) about 0.68 m.
        float expected = c.v0 * c.v0 / (2.0f * c.friction * -kG);
        EXPECT_NEAR(rb.Position().x, expected, 0.1f * expected);
        EXPECT_LT(std::fabs(rb.velocity.x), 0.01f);
    }
    // Without friction nothing stops it.
    TestEngine t;
    Scene& scene = t.Load(Scene1(
        R"({"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider", "friction": 0}]},)" +
        Box("Box", "[0, 0.5, 0]", R"("velocity": [3, 0, 0])", R"({"type": "BoxCollider", "friction": 0})")));
    // In this 1 s the box slides about 3 m, well inside the ground's 20 m half width, so it is
    // still resting on it when the speed is read.
    Steps(t, 50);
    EXPECT_NEAR(Body(scene, "Box").velocity.x, 3.0f, 0.01f);
}

TEST(Rigidbody, KinematicBodyIgnoresGravityAndForcesButFollowsItsTransform) {
    TestEngine t;
    Scene& scene = t.Load(Scene1(R"({"name": "K", "position": [0, 2, 0], "components": [
        {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"},
        {"type": "ConstantForce", "force": [100, 100, 100]}]})"));
    Rigidbody& rb = Body(scene, "K");
    Steps(t, 10);
    rb.AddForce({0, 500, 0}, ForceMode::Impulse);
    Steps(t, 10);
    EXPECT_EQ(rb.Position(), Vec3(0, 2, 0));
    EXPECT_EQ(rb.velocity, Vec3{});
    rb.Object().GetTransform().SetPosition({1, 2, 3});
    Steps(t, 1);
    EXPECT_EQ(rb.Position(), Vec3(1, 2, 3));
    EXPECT_FALSE(rb.IsDynamic());
    EXPECT_EQ(rb.InverseMass(), 0.0f);
}

// The checks work both ways: a locked axis must keep its exact start value and an unlocked one
// must have changed, so a body that doesn't move at all fails too.
TEST(Rigidbody, FreezeFlagsHoldTheirAxesWhateverPushes) {
    struct Case {
        const char* flags;
        bool lockX, lockY, lockZ, lockRotation;
    };
    const Case cases[] = {
        {R"("freezePositionY": true)", false, true, false, false},
        {R"("freezePositionX": true, "freezePositionZ": true)", true, false, true, false},
        {R"("freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true)", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TestEngine t;
        Scene& scene = t.Load(Scene1(Box("Box", "[1, 5, 2]", std::string(c.flags) + R"(, "mass": 2)")));
        Rigidbody& rb = Body(scene, "Box");
        Quat start = Quat::Euler(10, 20, 30);
        rb.Object().GetTransform().SetRotation(start);
        // Reads the rotation back, so the exact comparison at the end is with what the body itself
        // reports and not with the quaternion passed in.
        start = rb.Rotation();
        Steps(t, 1);
        // Gravity, the force and the off-centre impulse between them push along all three axes,
        // and the torque acts about all three, so a free axis has a cause to move.
        for (int i = 0; i < 20; ++i) {
            rb.AddForce({40, 0, -40}, ForceMode::Force);
            rb.AddTorque({5, 7, 3}, ForceMode::Impulse);
            rb.ApplyImpulseAtPoint({1, 2, 3}, rb.WorldCenterOfMass() + Vec3(0.5f, 0.5f, 0.5f));
            Steps(t, 1);
        }
        Vec3 p = rb.Position();
        EXPECT_EQ(p.x == 1.0f, c.lockX);
        EXPECT_EQ(p.y == 5.0f, c.lockY);
        EXPECT_EQ(p.z == 2.0f, c.lockZ);
        EXPECT_EQ(rb.Rotation() == start, c.lockRotation);
        if (c.lockRotation) {
            EXPECT_EQ(rb.angularVelocity, Vec3{});
        }
    }
}

TEST(Rigidbody, ForceModesChangeVelocityAsNamedOverOneStep) {
    // Mass 2, no gravity, (10, 0, 0) applied once, then one step of 0.02 s.
    struct Case {
        ForceMode mode;
        float dv;
    };
    // For 10 on a mass of 2 the speeds are 0.1, 0.2, 5 and 10 m/s. Force and Impulse divide by the
    // mass; Force and Acceleration act over the step and are multiplied by 0.02.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * kDt},
        {ForceMode::Acceleration, 10.0f * kDt},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        TestEngine t;
        Scene& scene = t.Load(Scene1(Box("Box", "[0, 0, 0]", R"("mass": 2, "useGravity": false, "angularDrag": 0)")));
        Steps(t, 1);
        Rigidbody& rb = Body(scene, "Box");
        rb.AddForce({10, 0, 0}, c.mode);
        Steps(t, 1);
        EXPECT_NEAR(rb.velocity.x, c.dv, 1e-5f * c.dv);
        EXPECT_NEAR(rb.Position().x, c.dv * kDt, 1e-5f * c.dv);  // semi-implicit: moved with the new velocity
        Steps(t, 1);
        EXPECT_NEAR(rb.velocity.x, c.dv, 1e-5f * c.dv);  // applied once, not every step
    }
}

TEST(Rigidbody, ConstantForceActsAtEveryStep) {
    TestEngine t;
    Scene& scene = t.Load(Scene1(R"({"name": "Box", "components": [
        {"type": "Rigidbody", "mass": 2, "useGravity": false}, {"type": "BoxCollider"},
        {"type": "ConstantForce", "force": [4, 0, 0]}]})"));
    Steps(t, 25);
    // a = F/m = 2 m/s² for 25 steps of 0.02 s.
    EXPECT_NEAR(Body(scene, "Box").velocity.x, 1.0f, 1e-4f);
}

TEST(Rigidbody, DragSlowsByOnePlusDragTimesDtPerStep) {
    TestEngine t;
    Scene& scene = t.Load(Scene1(Box("Box", "[0, 0, 0]", R"("useGravity": false, "drag": 5, "velocity": [10, 0, 0])")));
    Steps(t, 10);
    // One step divides by 1.1, so ten leave 10 / 1.1^10, about 3.855 m/s. Multiplying by 1 - 0.1
    // instead would give about 3.487, and the exact exponential 10·e^-1 about 3.679; the tolerance
    // rejects both.
    EXPECT_NEAR(Body(scene, "Box").velocity.x, 10.0f * std::pow(1.0f / (1.0f + 5.0f * kDt), 10.0f), 1e-3f);
}

TEST(Rigidbody, SwitchesChangedAtRunTimeActFromTheNextStep) {
    // From rest, one step moves a free body by g·dt² and a held one not at all.
    struct Case {
        const char* initial;
        std::function<void(Rigidbody&)> flip;
        bool movesBefore, movesAfter;
    };
    // isKinematic, useGravity and freezePositionY are flipped in both directions, since picking up
    // a release and picking up a hold are separate things to get right.
    const Case cases[] = {
        {R"("isKinematic": true)", [](Rigidbody& rb) { rb.isKinematic = false; }, false, true},
        {"", [](Rigidbody& rb) { rb.isKinematic = true; }, true, false},
        {R"("useGravity": false)", [](Rigidbody& rb) { rb.useGravity = true; }, false, true},
        {"", [](Rigidbody& rb) { rb.useGravity = false; }, true, false},
        {R"("freezePositionY": true)", [](Rigidbody& rb) { rb.freezePositionY = false; }, false, true},
        {"", [](Rigidbody& rb) { rb.freezePositionY = true; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        TestEngine t;
        Scene& scene = t.Load(Scene1(Box("Box", "[0, 5, 0]", c.initial)));
        Rigidbody& rb = Body(scene, "Box");
        Steps(t, 1);
        EXPECT_EQ(rb.Position().y != 5.0f, c.movesBefore);
        // Back to the start height and to rest, or the first step's fall would count in the
        // second: a free body would move 2·g·dt², and one whose gravity was switched off would
        // drift on at g·dt.
        rb.Object().GetTransform().SetPosition({0, 5, 0});
        rb.velocity = {};
        c.flip(rb);
        EXPECT_EQ(rb.Position().y, 5.0f);  // nothing happens before the step
        Steps(t, 1);
        float dy = rb.Position().y - 5.0f;
        if (c.movesAfter) {
            EXPECT_NEAR(dy, kG * kDt * kDt, 1e-5f);
        } else {
            EXPECT_EQ(dy, 0.0f);
        }
    }
}

TEST(Rigidbody, ImmediateAccessForSolvers) {
    // A unit box of 1 kg: I = m(1² + 1²)/12 = 1/6 about each axis.
    struct Case {
        const char* flags;
        Vec3 v;
        Vec3 w;
    };
    // A frozen axis takes no share of the impulse while the rest still does: freezing y rotation
    // keeps v and drops w, freezing z position does the reverse. The unfrozen w is 6 × -0.25 =
    // -1.5.
    const Case cases[] = {
        {"", {0, 0, 0.5f}, {0, -1.5f, 0}},
        {R"("freezeRotationY": true)", {0, 0, 0.5f}, {0, 0, 0}},
        {R"("freezePositionZ": true)", {0, 0, 0}, {0, -1.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TestEngine t;
        Scene& scene = t.Load(
            Scene1(Box("Box", "[0, 1, 0]", std::string(R"("useGravity": false)") + (*c.flags ? ", " : "") + c.flags)));
        // Start-up without a step: the velocities below must change during the ApplyImpulseAtPoint
        // call itself, as a solver reads them back at once.
        t.RunFrame(0.0f);
        Rigidbody& rb = Body(scene, "Box");
        EXPECT_EQ(rb.InverseMass(), 1.0f);
        EXPECT_EQ(rb.WorldCenterOfMass(), Vec3(0, 1, 0));
        // An impulse of 0.5 N·s along z, half a metre off centre along x: Δv = J/m,
        // Δω = I⁻¹(r × J) = 6 · (0, -0.25, 0).
        rb.ApplyImpulseAtPoint({0, 0, 0.5f}, {0.5f, 1, 0});
        EXPECT_NEAR((rb.Velocity() - c.v).Length(), 0.0f, 1e-5f);
        EXPECT_NEAR((rb.AngularVelocity() - c.w).Length(), 0.0f, 1e-4f);
        // Where w is expected to be zero the y rotation is frozen and the inverse inertia is zero
        // about y; elsewhere it is 6, and 6 × -0.5 = -3.
        Vec3 expectedInertia = c.w == Vec3{} ? Vec3{} : Vec3(0, -3, 0);
        EXPECT_NEAR((rb.InverseInertiaWorldTimes({0, -0.5f, 0}) - expectedInertia).Length(), 0.0f, 1e-4f);
    }
    // SetPose moves object and body at once; the next step starts from there.
    TestEngine t;
    Scene& scene = t.Load(Scene1(Box("Box", "[0, 1, 0]", R"("useGravity": false, "velocity": [1, 0, 0])")));
    Steps(t, 1);
    Rigidbody& rb = Body(scene, "Box");
    rb.SetPose({5, 5, 5}, Quat::Identity());
    rb.SetVelocity({0, 2, 0});
    Steps(t, 1);
    EXPECT_EQ(rb.StepStartPosition(), Vec3(5, 5, 5));
    EXPECT_NEAR((rb.Position() - Vec3(5, 5 + 2 * kDt, 5)).Length(), 0.0f, 1e-5f);
}

TEST(Rigidbody, CentreOfMassIsTheMeanOfTheColliderVolumes) {
    // Two equal boxes, one on the body's object and one on a child 2 m along x: the centre of
    // mass is between them, and the body turns about it.
    TestEngine t;
    Scene& scene = t.Load(Scene1(R"({"name": "Body", "position": [0, 10, 0], "components": [
        {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}],
        "children": [{"name": "Arm", "position": [2, 0, 0], "components": [{"type": "BoxCollider"}]}]})"));
    t.RunFrame(0.0f);
    Rigidbody& rb = Body(scene, "Body");
    EXPECT_NEAR((rb.WorldCenterOfMass() - Vec3(1, 10, 0)).Length(), 0.0f, 1e-5f);
    // Turning about the object's origin instead would carry the centre of mass round a circle of 1
    // m radius, so its staying put shows which point the body turns about.
    rb.SetAngularVelocity({0, 1, 0});
    Steps(t, 50);
    EXPECT_NEAR((rb.WorldCenterOfMass() - Vec3(1, 10, 0)).Length(), 0.0f, 1e-3f);
}

TEST(Rigidbody, SameSceneTwiceGivesIdenticalTrajectories) {
    std::string objects = kGround;
    // Boxes and spheres alternate in a loose, uneven column, so they fall onto one another. B5,
    // for example, is a sphere at (0.6, 6.5, 0.2) turned by (35, 65, 0).
    for (int i = 0; i < 12; ++i) {
        objects += R"(, {"name": "B)" + std::to_string(i) + R"(", "position": [)" + std::to_string(0.3f * (i % 3)) +
                   ", " + std::to_string(1.0f + 1.1f * i) + ", " + std::to_string(0.2f * (i % 4)) +
                   R"(], "rotation": [)" + std::to_string(7 * i) + ", " + std::to_string(13 * i) +
                   R"(, 0], "components": [{"type": "Rigidbody"},
                   {"type": ")" +
                   (i % 2 ? "SphereCollider" : "BoxCollider") + R"("}]})";
    }
    // Each run builds its own engine and scene from the same text; 150 steps × 12 bodies × 7
    // numbers give 12600 floats.
    auto run = [&] {
        TestEngine t;
        Scene& scene = t.Load(Scene1(objects));
        std::vector<float> trace;
        for (int step = 0; step < 150; ++step) {
            Steps(t, 1);
            for (int i = 0; i < 12; ++i) {
                std::string name = "B";
                name += std::to_string(i);
                Rigidbody& rb = Body(scene, name.c_str());
                Vec3 p = rb.Position();
                Quat q = rb.Rotation();
                trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
            }
        }
        return trace;
    };
    std::vector<float> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compares bits, which is stricter than a tolerance: the last digit counts, and 0 and -0
    // differ.
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
    EXPECT_NE(a.front(), a.back());  // something moved
}

// The dragged-rope variant: a rope end dragged to the main object on a temporary rope that pays
// out by time, handed over to the final puller (RopePuller) at the end of the frame; and the
// final puller itself — set-up, pulling, tap-to-throw, holding, and the tear of a fall.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptTargets.h"
#include "controls/DragAlongPlane.h"
#include "gameplay/LevelData.h"
#include "gameplay/MainObjectPulled.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/RopeDragger.h"
#include "gameplay/RopeGenerator.h"
#include "gameplay/RopeGeneratorDragging.h"
#include "gameplay/RopePuller.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeCursor.h"
#include "platform/rope/RopeSolver.h"
#include "platform/rope/RopeTubeRenderer.h"
#include "tests/gameplay/GameplayFixture.h"
#include "tests/support/TouchScript.h"

using VORLA_CONTROLS::DragAlongPlane;

namespace {
// A final puller: a capsule standing on the ground with its rope generator.
std::string FinalPuller(const std::string& id, Vec3 at, const std::string& fields) {
    // A stream, not a chain of string additions: GCC 12 at -O3 warns of a false overlap in those.
    std::ostringstream json;
    json << R"({"id": ")" << id << R"(", "name": ")" << id << R"(", "position": [)" << at.x << ", " << at.y << ", "
         << at.z << R"(], "components": [
      {"type": "Rigidbody", "mass": 1, "useGravity": false, "freezePositionY": true,
       "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true},
      {"type": "CapsuleCollider", "radius": 0.6, "height": 3, "friction": 0},
      {"type": "RopeCollider"},
      {"type": "RopeGenerator", "blueprintResolution": 0.5, "blueprintThickness": 0.15, "ropeThicknessMax": 1,
       "blueprintPooledParticles": 40},
      {"type": "RopePuller")"
         << (fields.empty() ? "" : ", ") << fields << "}]}";
    return json.str();
}

// The rope end at (0, 0.55, 3) on the drag plane, its temporary puller at (0, 1, -2), the final
// puller behind it at z -4, the crate at z 30.
GameplayLevel DraggedLevel(const std::string& finalFields = R"("retractRope": true)") {
    GameplayLevel level;
    level.extraObjects = R"(
  {"name": "Dragging", "components": [{"type": "RopeGeneratorDragging", "material": {"name": "Temp", "color": [1, 0.9, 0.2, 1]},
    "blueprintResolution": 0.5, "blueprintThickness": 0.15, "blueprintPooledParticles": 80,
    "solverSubsteps": 6, "solverGravity": [0, -2, 0]}]},
  {"id": "tempPuller", "name": "TempPuller", "position": [0, 1, -2], "components": [{"type": "RopeCollider"}]},
  {"id": "plane", "name": "DragPlane", "layer": 2, "position": [0, 0.5, 10], "scale": [60, 0.1, 120],
   "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "End", "tag": "RopeDragger", "position": [0, 0.55, 3], "components": [
    {"type": "SphereCollider", "radius": 1, "isTrigger": true}, {"type": "RopeCollider"},
    {"type": "DragAlongPlane", "dragPlane": {"ref": "plane"}, "IgnoreRaycastLayer": 2},
    {"type": "RopeDragger", "ropePuller": {"ref": "tempPuller"}, "ropePullerFinal": {"ref": "final", "component": "RopePuller"}}]},
  )" + FinalPuller("final", {0, 1.5f, -4}, finalFields);
    return level;
}

struct Dragged {
    TestEngine t{GameplayProject()};
    TouchScript touches{t};
    explicit Dragged(const GameplayLevel& level = DraggedLevel()) { StartLevel(t, level); }
    RopeDragger& End() { return *t.scene().FindFirst<RopeDragger>(true); }
    RopePuller& Final() { return *t.scene().FindFirst<RopePuller>(true); }
    Vec2 Screen(Vec3 p) { return *WorldToScreenForScript(t.scene(), p); }
    // A finger down on the end, moved along `to` one point a frame, still held at the last.
    void DragEnd(const std::vector<Vec3>& to, int holdFrames) {
        Vec2 start = Screen(End().GetTransform().Position());
        touches.At(0, [=](InputState& in) { in.TouchBegan(0, start); });
        for (size_t i = 0; i < to.size(); ++i) {
            Vec2 p = Screen(to[i]);
            touches.At(static_cast<int64_t>(i) + 1, [=](InputState& in) { in.TouchMoved(0, p); });
        }
        t.RunFrames(holdFrames);
    }
};
}  // namespace

TEST(DraggedRope, TheTemporaryRopeRunsFromTheEndToTheTemporaryPullerInASolverOfItsOwn) {
    Dragged d;
    RopeDragger& end = d.End();
    Rope* rope = end.rope.Get();
    ASSERT_NE(rope, nullptr);
    RopeGeneratorDragging* generator = RopeGeneratorDragging::Instance.Get();
    RopeSolver* own = generator->solver.Get();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Object().name, "solver");
    EXPECT_EQ(rope->Solver(), own);
    EXPECT_NE(own, d.t.scene().FindObject("Ropes")->GetComponent<RopeSolver>());
    EXPECT_EQ(own->substeps, 6);
    EXPECT_EQ(own->distanceIterations, 8);
    EXPECT_EQ(own->pinIterations, 4);
    EXPECT_FALSE(own->particleCollisions);
    const RopePinBatch& pins = rope->PinConstraints().Batches().at(0);
    EXPECT_EQ(pins.Constraints()[0].collider.Get(), end.GetComponent<RopeCollider>());
    EXPECT_EQ(pins.Constraints()[1].collider.Get(), d.t.scene().FindObject("TempPuller")->GetComponent<RopeCollider>());
    EXPECT_EQ(rope->GetComponent<RopeTubeRenderer>(), nullptr);  // a line, not a tube
    EXPECT_EQ(rope->RendererMaterial().color, (ColorRGBA{1, 0.9f, 0.2f, 1}));
    EXPECT_EQ(end.cursor->cursorMu, 0.0f);  // paid-out rope comes out at the end
    // Its own gravity, stepped with every physics step like the level's.
    EXPECT_EQ(own->gravity, (Vec3{0, -2, 0}));
    int64_t steps = own->StepCount();
    d.t.RunFrames(60);
    EXPECT_EQ(own->StepCount() - steps, 50);
}

TEST(DraggedRope, TheRopePaysOutByTimeWhileTheDragLastsNotByDistance) {
    struct Case {
        const char* what;
        std::vector<Vec3> path;
    } cases[] = {
        {"a finger held still", {}},
        {"a finger dragged 20 units away", {{5, 0.55f, 8}, {10, 0.55f, 12}, {14, 0.55f, 15}, {16, 0.55f, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dragged d;
        float before = d.End().rope->RestLength();
        d.DragEnd(c.path, 120);  // two seconds of dragging at the default extendSpeed 1
        EXPECT_TRUE(DragAlongPlane::Instance.Get()->FollowingCursor);
        EXPECT_NEAR(d.End().rope->RestLength(), before + 2.0f, 0.05f);
        if (!c.path.empty()) {
            EXPECT_NEAR(d.End().GetTransform().Position().x, 16.0f, 0.01f);
        }
        d.touches.At(0, [](InputState& in) { in.TouchEnded(0, in.PointerPosition()); });
        d.t.RunFrames(30);  // released: no more rope
        EXPECT_NEAR(d.End().rope->RestLength(), before + 2.0f, 0.05f);
    }
}

TEST(DraggedRope, TouchingTheMainObjectHandsOverOnceInTheLateFrame) {
    Dragged d;
    ObjectToPull* crate = Find<ObjectToPull>(d.t);
    RopeDragger& end = d.End();
    SceneObject* tempRope = &end.rope->Object();
    d.DragEnd({{0, 0.55f, 20}, {0, 0.55f, 27.5f}}, 4);  // onto the crate's near side
    EXPECT_TRUE(end.isAttached);
    EXPECT_FALSE(DragAlongPlane::Instance.Get()->FollowingCursor);
    EXPECT_EQ(end.Object().Layer(), RopeDragger::kAttachedLayer);
    EXPECT_FALSE(end.Object().ActiveSelf());
    EXPECT_FALSE(tempRope->ActiveSelf());
    EXPECT_FALSE(d.t.scene().FindObject("TempPuller")->ActiveSelf());
    RopePuller& final = d.Final();
    EXPECT_TRUE(final.isPulling);
    EXPECT_EQ(final.pullerState, CAN_MAKE_ROPE);  // the hand-over leaves the state alone
    EXPECT_FLOAT_EQ(final.currPullForce, 5.0f);
    ASSERT_NE(final.rope.Get(), nullptr);
    EXPECT_EQ(final.rope.Get(), final.GetComponent<RopeGenerator>()->rope.Get());
    EXPECT_EQ(final.target.Get(), &crate->Object());
    // The main object turned solid; the pulled object was released along the puller's facing.
    SceneObject* main = d.t.scene().FindObject("Crate");
    EXPECT_FALSE(main->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(main->GetComponent<Collider>()->isTrigger);
    EXPECT_FALSE(crate->Body()->isKinematic);
    EXPECT_NEAR(Dot(crate->directionOfForce, final.pullDir), 1.0f, 1e-4f);
    EXPECT_EQ(crate->numOfRopesAttached, 0);

    // Once: later frames build nothing more, and a press on the final puller does nothing.
    Vec3 at = final.GetTransform().Position();
    d.touches.At(1, [&](InputState& in) { in.TouchBegan(0, d.Screen(at + Vec3{0, 0.5f, 0})); });
    d.t.RunFrames(30);
    RopeSolver* levelSolver = d.t.scene().FindObject("Ropes")->GetComponent<RopeSolver>();
    int inLevelSolver = 0;
    for (Rope* r : d.t.scene().FindComponents<Rope>()) inLevelSolver += r->Solver() == levelSolver ? 1 : 0;
    EXPECT_EQ(inLevelSolver, 1);
    EXPECT_FLOAT_EQ(final.currentRetractSpeed, final.ropeRetractSpeed);
}

TEST(RopePuller, SetUpAddsPullForceEachTimeAndPullsOnlyWithRetractRope) {
    struct Case {
        const char* what;
        bool retractRope;
        int setUps;
        float limitBelowRest;  // retractedLength this far below the rope's length (none if negative)
        float pullForce, shortened;
        bool pushed;
    } cases[] = {
        {"set up twice: twice the pull force", true, 2, -1, 10, 1.0f, true},
        {"without retractRope: no push, no shortening", false, 1, -1, 5, 0.0f, false},
        {"shortening stops at retractedLength", true, 1, 0.4f, 5, 0.4f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayLevel level;
        level.extraObjects = FinalPuller("final", {0, 1.5f, 0}, c.retractRope ? R"("retractRope": true)" : "");
        TestEngine t(GameplayProject());
        StartLevel(t, level);
        RopePuller& p = *t.scene().FindFirst<RopePuller>();
        for (int i = 0; i < c.setUps; ++i) p.SetUp();
        EXPECT_FLOAT_EQ(p.currPullForce, c.pullForce);
        Vec3 facing = p.pullDir;
        t.RunFrame();  // the rope settles at rest between its pins in its first step
        float rest = p.rope->RestLength();
        if (c.limitBelowRest >= 0) p.retractedLength = rest - c.limitBelowRest;
        // Slack to push into: the puller steps 3 units towards the crate, which then moves aside.
        Rigidbody* body = p.GetComponent<Rigidbody>();
        Vec3 start = p.GetTransform().Position() + facing * 3.0f;
        body->SetPose(start, p.GetTransform().Rotation());
        Find<ObjectToPull>(t)->Body()->SetPose({10, 1.5f, 30}, Quat::Identity());
        t.RunFrames(59);
        EXPECT_EQ(p.pullDir, facing);                                  // pulling: it keeps its set-up facing
        EXPECT_NEAR(rest - p.rope->RestLength(), c.shortened, 0.05f);  // ropeRetractSpeed 1, for a second
        float away = Dot(p.GetTransform().Position() - start, -facing);
        EXPECT_EQ(away > 0.1f, c.pushed) << away;
    }
}

TEST(RopePuller, TapToThrowThenHoldToReelFasterAndStepBack) {
    struct Case {
        bool tapToThrow;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tapToThrow ? "tap to throw" : "not tap to throw");
        GameplayLevel level;
        level.extraObjects = FinalPuller("final", {0, 1.5f, 0},
                                         std::string(R"("moveBackSpeed": 3, "isTapToThrowRope": )") +
                                             (c.tapToThrow ? "true" : "false"));
        TestEngine t(GameplayProject());
        TouchScript touches(t);
        StartLevel(t, level);
        RopePuller& p = *t.scene().FindFirst<RopePuller>();
        Vec2 on = *WorldToScreenForScript(t.scene(), {0, 2, 0});
        touches.At(0, [=](InputState& in) { in.TouchBegan(0, on); });
        t.RunFrame();
        EXPECT_EQ(p.isPulling, c.tapToThrow);
        EXPECT_EQ(p.pullerState, c.tapToThrow ? CAN_RETRACT : CAN_MAKE_ROPE);
        Vec3 before = p.GetTransform().Position();
        t.RunFrames(30);  // held half a second
        Vec3 moved = p.GetTransform().Position() - before;
        if (c.tapToThrow) {
            EXPECT_FLOAT_EQ(p.currentRetractSpeed, 10.0f);
            EXPECT_NEAR(Dot(moved, -p.pullDir), 1.5f, 0.1f);  // backwards at 3 units/s
        } else {
            EXPECT_FLOAT_EQ(p.currentRetractSpeed, 1.0f);
            EXPECT_NEAR(moved.Length(), 0.0f, 0.01f);
        }
        touches.At(0, [](InputState& in) { in.TouchEnded(0, in.PointerPosition()); });
        t.RunFrame();
        EXPECT_FLOAT_EQ(p.currentRetractSpeed, 1.0f);
        p.Retract();  // the retract button, whatever the state
        EXPECT_FLOAT_EQ(p.currentRetractSpeed, 10.0f);
    }
}

TEST(RopePuller, AFallBelowTheFloorTearsItsRopeInTheMiddleOnceAndNothingElse) {
    // Pullers at four distances, so ropes of both odd and even element counts are torn.
    GameplayLevel level;
    std::ostringstream objects;
    for (int i = 0; i < 4; ++i) {
        objects << FinalPuller(std::string("p").append(std::to_string(i)), {-6.0f + 4 * i, 1.5f, 2.0f * i}, "")
                << ",\n";
    }
    objects << FinalPuller("idle", {10, 1.5f, 0}, "");
    level.extraObjects = objects.str();
    TestEngine t(GameplayProject());
    StartLevel(t, level);
    std::vector<RopePuller*> pullers = t.scene().FindComponents<RopePuller>();
    int ropesBefore = LevelData::Instance.Get()->numberOnActiveRopes;
    std::vector<int> counts;
    for (size_t i = 0; i + 1 < pullers.size(); ++i) {
        pullers[i]->SetUp();
        counts.push_back(static_cast<int>(pullers[i]->rope->Elements().size()));
    }
    MainObjectPulled::OnCutRope.Raise();
    MainObjectPulled::OnCutRope.Raise();  // a second fall tears nothing more
    bool odd = false, even = false;
    for (size_t i = 0; i + 1 < pullers.size(); ++i) {
        Rope& rope = *pullers[i]->rope.Get();
        const auto& elements = rope.Elements();
        int gap = -1;
        for (size_t e = 0; e + 1 < elements.size(); ++e) {
            if (elements[e].particle2 != elements[e + 1].particle1) gap = static_cast<int>(e);
        }
        EXPECT_EQ(gap, counts[i] / 2) << counts[i] << " elements";
        (counts[i] % 2 ? odd : even) = true;
        EXPECT_EQ(rope.PieceCount(), 2);
        EXPECT_EQ(rope.PinConstraints().ActiveConstraintCount(), 0);
        EXPECT_TRUE(pullers[i]->isCut);
    }
    EXPECT_TRUE(odd && even);
    EXPECT_FALSE(pullers.back()->isCut);  // no rope: nothing to cut
    EXPECT_EQ(LevelData::Instance.Get()->numberOnActiveRopes, ropesBefore);
}

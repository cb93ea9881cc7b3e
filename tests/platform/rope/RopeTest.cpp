// A rope's life in the scene: joining its solver inside SetParent, where its particles are,
// leaving and rejoining, tearing into pieces, its own material, what the dump shows, a second
// solver made at run time, and the same scene twice giving the same ropes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/rope/RopeTubeRenderer.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/StateDump.h"
#include "tests/platform/rope/RopeFixture.h"

using namespace ropetest;

namespace {
// A and B stand 10 m apart at height 2, exactly where the tests that pin to them put the rope's
// ends, so a pin starts with no error to pull out.
const char* kSolverAndAnchors = R"({"objects": [
    {"name": "Solver", "components": [{"type": "RopeSolver"}]},
    {"name": "A", "position": [-5, 2, 0], "components": [{"type": "RopeCollider"}]},
    {"name": "B", "position": [5, 2, 0], "components": [{"type": "RopeCollider"}]}]})";

// The named object must be in the scene, because the lookup's result is dereferenced directly.
RopeCollider* PinTarget(Scene& s, const char* name) { return s.FindObject(name)->GetComponent<RopeCollider>(); }
}  // namespace

// The rope is asked for between two world points, so neither the pose of its parent nor that of
// the solver may shift its particles. Each case turns both objects, and the later ones move them
// as well; the expected positions stay the same.
TEST(Rope, JoinsItsSolverInsideSetParentBetweenTheGivenWorldPoints) {
    struct Case {
        const char* name;
        Vec3 ropeObjectAt;  // where the rope object stands while its blueprint is made
        Vec3 solverAt;
    };
    for (Case c : {Case{"at the origin", {0, 0, 0}, {0, 0, 0}}, Case{"rope object away", {7, -3, 2}, {0, 0, 0}},
                   Case{"solver away too", {7, -3, 2}, {-4, 1, 9}}}) {
        SCOPED_TRACE(c.name);
        TestEngine t;
        Scene& scene = t.Load(kSolverAndAnchors);
        auto* solver = scene.FindObject("Solver")->GetComponent<RopeSolver>();
        // The solver is posed before the rope is built, so joining has to convert from the rope
        // object's frame to a solver frame that isn't aligned with the world.
        solver->Object().GetTransform().SetPosition(c.solverAt);
        solver->Object().GetTransform().SetEulerAngles({0, 30, 0});
        SceneObject& holder = scene.CreateObject("Holder");
        holder.GetTransform().SetPosition(c.ropeObjectAt);
        holder.GetTransform().SetEulerAngles({10, 45, 0});
        RopeSetup setup;
        setup.a = {-5, 2, 0};
        setup.b = {5, 2, 0};
        setup.particles = 21;
        setup.parentOfRopeObject = &holder;
        Rope& rope = BuildRope(scene, *solver, setup);
        ASSERT_TRUE(rope.IsInSolver());
        ASSERT_EQ(rope.ActiveParticleCount(), 21);
        ASSERT_EQ(rope.SolverIndices().size(), 21u);
        for (int e : {0, 10, 20}) {
            Vec3 p = ParticlePosition(rope, e);
            // 21 particles over 10 m lie 0.5 m apart: entry 0 at x = -5, entry 10 at 0, entry 20
            // at 5.
            EXPECT_NEAR(p.x, -5.0f + 0.5f * static_cast<float>(e), 1e-4f);
            EXPECT_NEAR(p.y, 2.0f, 1e-4f);
            EXPECT_NEAR(p.z, 0.0f, 1e-4f);
        }
        // The control points' filter was 1; the solver now holds the word written for each particle.
        for (int i : rope.SolverIndices()) EXPECT_EQ(solver->Particles().filters[static_cast<size_t>(i)], 0xFFFF0001u);
        EXPECT_NEAR(rope.RestLength(), 10.0f, 1e-4f);
        EXPECT_NEAR(rope.CurrentLength(), 10.0f, 1e-4f);
    }
}

// Goes through both ways of leaving, deactivation and re-parenting, with a rejoin in between while
// another rope has joined the same solver.
TEST(Rope, LeavingTheSolverFreesItsParticlesAndRejoiningRebuildsIt) {
    TestEngine t;
    Scene& scene = t.Load(kSolverAndAnchors);
    auto* solver = scene.FindObject("Solver")->GetComponent<RopeSolver>();
    RopeSetup setup;
    setup.a = {-5, 2, 0};
    setup.b = {5, 2, 0};
    setup.particles = 11;
    setup.pooled = 3;
    setup.start = PinTarget(scene, "A");
    setup.end = PinTarget(scene, "B");
    Rope& rope = BuildRope(scene, *solver, setup);
    // Pooled particles take solver slots from the start: 11 active and 3 pooled make 14 indices,
    // though only the 11 count as active.
    EXPECT_EQ(rope.SolverIndices().size(), 14u);
    EXPECT_EQ(rope.PooledParticleCount(), 3);
    EXPECT_EQ(rope.PinConstraints().ActiveConstraintCount(), 2);

    rope.Object().SetActive(false);
    EXPECT_FALSE(rope.IsInSolver());
    EXPECT_TRUE(rope.SolverIndices().empty());
    EXPECT_EQ(rope.PinConstraints().ActiveConstraintCount(), 0);  // the pins named particles it no longer has

    // Another rope takes the freed particles; the first one comes back with new ones.
    RopeSetup other = setup;
    other.pooled = 0;
    // Built while the first rope is out, so the slots that rope held before can't simply be handed
    // back to it when it returns.
    Rope& second = BuildRope(scene, *solver, other);
    rope.Object().SetActive(true);
    ASSERT_TRUE(rope.IsInSolver());
    EXPECT_EQ(rope.ActiveParticleCount(), 11);
    // A slot held by both ropes would have each of them moving the other's particle, so every pair
    // of indices is compared.
    for (int i : rope.SolverIndices()) {
        for (int j : second.SolverIndices()) EXPECT_NE(i, j);
    }
    // Re-parenting away leaves too.
    rope.Object().GetTransform().SetParent(nullptr);
    EXPECT_FALSE(rope.IsInSolver());
}

// Tears a hanging rope in the middle with and without a spare particle, then checks the
// bookkeeping (pieces, elements, active particles, index order) and the motion: the halves must
// really be unlinked, not just counted as two.
TEST(Rope, TearingSplitsItIntoPiecesThatFallApartOnceUnpinned) {
    struct Case {
        int particles, pooled;
        int elementsAfter;
    };
    // 10 elements, torn at 10 / 2 = 5: with a pooled particle the element stays (ending at the
    // new particle), without one it is dropped.
    for (Case c : {Case{11, 2, 10}, Case{11, 0, 9}}) {
        SCOPED_TRACE("pool of " + std::to_string(c.pooled));
        TestEngine t;
        Scene& scene = t.Load(kSolverAndAnchors);
        auto* solver = scene.FindObject("Solver")->GetComponent<RopeSolver>();
        RopeSetup setup;
        setup.a = {-5, 2, 0};
        setup.b = {5, 2, 0};
        setup.particles = c.particles;
        setup.pooled = c.pooled;
        setup.start = PinTarget(scene, "A");
        setup.end = PinTarget(scene, "B");
        Rope& rope = BuildRope(scene, *solver, setup);
        // Half a second on the pins first, so the tear happens in a rope that is already sagging
        // and under load rather than in its fresh, straight state.
        t.RunFrames(25, kDt);
        const int n = static_cast<int>(rope.Elements().size());
        // A copy, because tearing rewrites or drops this element. The copy keeps the two particles
        // that were linked before the cut, which the index arithmetic and the gap below depend on.
        const RopeElement cut = rope.Elements()[static_cast<size_t>(n / 2)];

        // As the game cuts: release both pins, tear in the middle, rebuild.
        rope.PinConstraints().RemoveAllBatches();
        rope.PinConstraints().DeactivateAllConstraints();
        ASSERT_TRUE(rope.Tear(rope.Elements()[static_cast<size_t>(n / 2)]));
        rope.RebuildConstraintsFromElements();
        EXPECT_EQ(rope.PieceCount(), 2);
        EXPECT_TRUE(rope.IsTorn());
        EXPECT_EQ(static_cast<int>(rope.Elements().size()), c.elementsAfter);
        // With a pool the tear activates one spare particle as the new end of the first piece, 11
        // + 1 = 12; without one the count stays 11.
        EXPECT_EQ(rope.ActiveParticleCount(), c.particles + (c.pooled > 0 ? 1 : 0));
        // The index table stays in rope order: start, ..., end of piece one, start of piece two, ..., end.
        EXPECT_EQ(rope.SolverIndices()[0], rope.Elements().front().particle1);
        EXPECT_EQ(rope.SolverIndices()[static_cast<size_t>(rope.ActiveParticleCount() - 1)],
                  rope.Elements().back().particle2);

        // Send the pieces apart: linked, they couldn't part by more than the cut element.
        RopeParticles& P = solver->Particles();
        // Element 5 starts at entry 5. With a pooled particle the new end follows it, so the first
        // piece ends at entry 6 and the second starts at 7; without one they meet between 5 and 6.
        const int lastOfFirstPiece = rope.EntryOf(cut.particle1) + (c.pooled > 0 ? 1 : 0);
        for (int k = 0; k < rope.ActiveParticleCount(); ++k) {
            size_t i = static_cast<size_t>(rope.SolverIndices()[static_cast<size_t>(k)]);
            // The pieces part at 6 m/s along x. The cut element was 1 m long, so the gap of more
            // than 4 m expected after one second is out of reach if any link is left between them.
            P.velocities[i].x = k <= lastOfFirstPiece ? -3.0f : 3.0f;
        }
        // Taken after the sag and before the release, so the drop measured below is the fall
        // alone.
        const float y0 = ParticlePosition(rope, 0).y;
        auto gap = [&] {
            const RopeParticles& P = solver->Particles();
            return Distance(P.positions[static_cast<size_t>(cut.particle1)],
                            P.positions[static_cast<size_t>(cut.particle2)]);
        };
        t.RunFrames(50, kDt);
        // Both pieces fell free: one second of free fall from where they hung.
        EXPECT_LT(ParticlePosition(rope, 0).y, y0 - 3.0f);
        EXPECT_LT(ParticlePosition(rope, rope.ActiveParticleCount() - 1).y, y0 - 3.0f);
        EXPECT_GT(gap(), 4.0f * cut.restLength);
        EXPECT_TRUE(AllFinite(rope));
        // The indices just outside both ends of the element list are refused with false; the last
        // valid one is size() - 1.
        EXPECT_FALSE(rope.Tear(-1));
        EXPECT_FALSE(rope.Tear(static_cast<int>(rope.Elements().size())));
    }
}

TEST(Rope, EachRopeRecoloursItsOwnMaterialCopy) {
    TestEngine t;
    Scene& scene = t.Load(kSolverAndAnchors);
    auto* solver = scene.FindObject("Solver")->GetComponent<RopeSolver>();
    RopeSetup setup;
    setup.a = {-5, 2, 0};
    setup.b = {5, 2, 0};
    setup.particles = 11;
    Rope& a = BuildRope(scene, *solver, setup);
    Rope& b = BuildRope(scene, *solver, setup);
    Material shared{"Rope", ColorRGBA::Green()};
    a.material = shared;
    b.material = shared;
    // Writes through the returned reference, so the change must show in this rope's `material` and
    // must reach neither the other rope nor the material both were assigned from.
    a.RendererMaterial().color = ColorRGBA::Red();
    EXPECT_EQ(a.material.color, ColorRGBA::Red());
    EXPECT_EQ(b.material.color, ColorRGBA::Green());
    EXPECT_EQ(shared.color, ColorRGBA::Green());
}

TEST(Rope, DumpShowsCountsLengthsPiecesPinsAndTheTubeLook) {
    TestEngine t;
    Scene& scene = t.Load(kSolverAndAnchors);
    auto* solver = scene.FindObject("Solver")->GetComponent<RopeSolver>();
    RopeSetup setup;
    setup.a = {-5, 2, 0};
    setup.b = {5, 2, 0};
    setup.particles = 11;
    // One spare particle is enough for one tear: it brings the count to 12 and lets the cut
    // element stay, so there are still 10 elements.
    setup.pooled = 1;
    setup.start = PinTarget(scene, "A");
    setup.end = PinTarget(scene, "B");
    Rope& rope = BuildRope(scene, *solver, setup);
    auto* tube = rope.Object().AddComponent<RopeTubeRenderer>();
    tube->thicknessScale = 0.4f;
    rope.material.color = {0.5f, 0.25f, 0, 1};
    t.RunFrames(50, kDt);  // sagging between its pins: tension, and a force on each pin
    // No frame runs between the tear and the dump, so the live rope read in the checks below is in
    // the very state that was dumped.
    rope.Tear(5);
    Json dump = DumpObject(rope.Object());
    const Json* state = nullptr;
    for (const Json& c : dump["components"]) {
        // Points into `dump`, which must therefore outlive it and stay unmodified. The object
        // carries other components too, so the rope's entry is found by type and not by position.
        if (c["type"] == "Rope") state = &c;
    }
    ASSERT_NE(state, nullptr);
    EXPECT_EQ((*state)["particleCount"], 12);
    EXPECT_EQ((*state)["elementCount"], 10);
    EXPECT_EQ((*state)["pieces"], 2);
    EXPECT_EQ((*state)["torn"], true);
    EXPECT_EQ((*state)["pinsActive"], 2);
    EXPECT_NEAR((*state)["restLength"].get<double>(), 10.0, 1e-4);
    EXPECT_NEAR((*state)["currentLength"].get<double>(), rope.CurrentLength(), 1e-4);
    // 0.4f widened to double is about 0.400000006, which isn't equal to 0.4, so this exact
    // comparison also requires the dump to write the short decimal.
    EXPECT_EQ((*state)["thicknessScale"], 0.4);
    EXPECT_EQ((*state)["color"], Json::parse("[0.5, 0.25, 0, 1]"));
    // Each piece's lengths (torn at element 5 of 10: the pooled particle ends the first piece, so
    // it keeps that element), the largest tension, each pin's force, and every particle where
    // it is, to the millimetre.
    ASSERT_EQ((*state)["pieceLengths"].size(), 2u);
    // Elements 0 to 5 make the first piece, 6 × 1 m, and elements 6 to 9 the second, 4 × 1 m;
    // together they are the 10 m from before the tear.
    EXPECT_NEAR((*state)["pieceLengths"][0]["restLength"].get<double>(), 6.0, 1e-4);
    EXPECT_NEAR((*state)["pieceLengths"][1]["restLength"].get<double>(), 4.0, 1e-4);
    EXPECT_GT((*state)["pieceLengths"][0]["currentLength"].get<double>(), 5.99);
    float maxTension = 0.0f;
    for (const RopeElement& e : rope.Elements()) maxTension = std::max(maxTension, e.tension);
    EXPECT_GT(maxTension, 0.0f);
    EXPECT_NEAR((*state)["maxTension"].get<double>(), maxTension, 1e-3);
    // Both pins are in the first batch, and the dump lists their forces in the batch's order,
    // start pin first.
    const auto& pins = rope.PinConstraints().Batches()[0].Constraints();
    ASSERT_EQ((*state)["pinForces"].size(), 2u);
    EXPECT_GT(pins[0].force, 0.0f);
    EXPECT_NEAR((*state)["pinForces"][0].get<double>(), pins[0].force, 1e-3);
    EXPECT_NEAR((*state)["pinForces"][1].get<double>(), pins[1].force, 1e-3);
    ASSERT_EQ((*state)["particles"].size(), 12u);
    // The dump lists particles in rope order, so index 3 there is entry 3 here, not slot 3 of the
    // solver.
    const Vec3 middle = ParticlePosition(rope, 3);
    const Json& dumped = (*state)["particles"][3];
    for (int axis = 0; axis < 3; ++axis) {
        const float v = axis == 0 ? middle.x : (axis == 1 ? middle.y : middle.z);
        const double d = dumped[static_cast<size_t>(axis)].get<double>();
        // Half a millimetre is the largest error that rounding to whole millimetres can make.
        EXPECT_NEAR(d, v, 0.0005);
        EXPECT_DOUBLE_EQ(d * 1000.0, std::round(d * 1000.0));  // whole millimetres
    }
}

// Two solvers in one scene each get an unpinned rope from the same setup. Only the gravity of the
// rope's own solver can tell them apart: one rope falls, the other stays where it was built.
TEST(Rope, SecondSolverMadeAtRunTimeStepsWithItsOwnSettings) {
    TestEngine t;
    Scene& scene = t.Load(kSolverAndAnchors);
    t.RunFrame(kDt);
    auto* first = scene.FindObject("Solver")->GetComponent<RopeSolver>();
    // As the dragged-rope generator does: an object, a solver, its settings, push them.
    SceneObject& obj = scene.CreateObject("solver");
    auto* second = obj.AddComponent<RopeSolver>();
    second->substeps = 8;
    second->gravity = Vec3{};
    second->particleCollisions = false;
    second->distanceIterations = 8;
    second->pinIterations = 4;
    second->sleepThreshold = 0.001f;
    second->damping = 0.0f;
    second->PushParameters();
    // A solver added later must not take the place of the loaded one for code that looks up the
    // scene's first solver.
    EXPECT_EQ(scene.FindFirst<RopeSolver>(), first);

    RopeSetup setup;
    setup.a = {-5, 2, 0};
    setup.b = {5, 2, 0};
    setup.particles = 11;
    Rope& falling = BuildRope(scene, *first, setup);
    Rope& floating = BuildRope(scene, *second, setup);
    t.RunFrames(50, kDt);
    EXPECT_LT(ParticlePosition(falling, 5).y, 2.0f - 3.0f);
    EXPECT_NEAR(ParticlePosition(floating, 5).y, 2.0f, 1e-5f);
    // Counts one step per frame whatever the substeps: 50 frames at 8 substeps are 50 steps, not
    // 400. The frame run before this solver existed isn't counted.
    EXPECT_EQ(second->StepCount(), 50);

    second->substeps = 0;  // out of range: pushing brings it back
    second->PushParameters();
    EXPECT_EQ(second->substeps, 1);
}

// Two ropes share both ends, one of them on a 5 kg box above the ground, so pins, a moving body
// and two ropes pulling on it all feed into the result that has to repeat.
TEST(Rope, SameSceneTwiceGivesIdenticalRopes) {
    auto run = [] {
        TestEngine t;
        Scene& scene = t.Load(R"({"objects": [
            {"name": "Solver", "components": [{"type": "RopeSolver"}]},
            {"name": "Ground", "position": [0, -1, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
            {"name": "A", "position": [-5, 3, 0], "components": [{"type": "RopeCollider"}]}, )" +
                              BoxJson("Box", {5, 3, 1}, 5.0f) + "]}");
        auto* solver = scene.FindObject("Solver")->GetComponent<RopeSolver>();
        RopeSetup setup;
        setup.a = {-5, 3, 0};
        setup.b = {5, 3.5f, 1};
        setup.particles = 40;
        setup.start = PinTarget(scene, "A");
        setup.end = PinTarget(scene, "Box");
        // The pin sits 0.5 m above the box's centre: 3 + 0.5 = 3.5, the height of the rope's end.
        setup.endOffset = {0, 0.5f, 0};
        BuildRope(scene, *solver, setup);
        BuildRope(scene, *solver, setup);
        t.RunFrames(150, kDt);
        // Returns a copy, since the engine and its solver are gone once the lambda ends.
        return std::vector<Vec3>(solver->Particles().positions);
    };
    // Both runs share one process, so any state the first left behind that affects the simulation
    // would show up as a difference.
    std::vector<Vec3> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compares bits, without a tolerance: a difference in the last place of one coordinate fails.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0);
}

TEST(Rope, RopeComponentsLoadFromALevelFileAndBadValuesNameThePath) {
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [
        {"id": "solver", "name": "Solver", "components": [{"type": "RopeSolver", "substeps": 6}],
         "children": [{"name": "rope", "components": [
            {"type": "Rope", "blueprint": {"resolution": 1, "thickness": 0.25,
                "path": [{"position": [0, 1, 0], "outTangent": [1, 0, 0]}, {"position": [4, 1, 0], "inTangent": [-1, 0, 0]}]}},
            {"type": "RopeLineRenderer", "textureScale": [1, 5]},
            {"type": "RopeTubeRenderer", "section": 6, "thicknessScale": 2},
            {"type": "RopeCursor"}]}]}]})");
    Rope* rope = scene.FindObject("Solver/rope")->GetComponent<Rope>();
    ASSERT_TRUE(rope->IsInSolver());
    // 9 particles make 8 elements, on average 0.5 m each over the straight 4 m path.
    EXPECT_EQ(rope->ActiveParticleCount(), 9);
    EXPECT_EQ(scene.FindObject("Solver/rope")->GetComponent<RopeTubeRenderer>()->section.segments, 6);

    // `where` is the path the error must name: the object's index, the component's index, then the
    // field, down to nested ones such as blueprint/thickness.
    struct Bad {
        const char* component;
        const char* where;
    };
    // Covers values below the minimum, values above the maximum and one of the wrong type.
    for (Bad b :
         {Bad{R"({"type": "RopeSolver", "substeps": 0})", "/objects/0/components/0/substeps"},
          Bad{R"({"type": "RopeSolver", "damping": -1})", "/objects/0/components/0/damping"},
          Bad{R"({"type": "Rope", "bendCompliance": -2})", "/objects/0/components/0/bendCompliance"},
          Bad{R"({"type": "Rope", "blueprint": {"thickness": "thin"}})", "/objects/0/components/0/blueprint/thickness"},
          Bad{R"({"type": "RopeTubeRenderer", "section": 2})", "/objects/0/components/0/section"},
          Bad{R"({"type": "RopeCursor", "cursorMu": 1.5})", "/objects/0/components/0/cursorMu"},
          Bad{R"({"type": "RopePathSmoother", "decimation": 2})", "/objects/0/components/0/decimation"}}) {
        SCOPED_TRACE(b.component);
        // A new engine for each case, so that a load that failed halfway can't influence the next
        // one.
        TestEngine bad;
        try {
            bad.Load(std::string(R"({"objects": [{"name": "X", "components": [)") + b.component + "]}]}");
            // Reached only if the load didn't throw, which is the failure this test looks for.
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(b.where), std::string::npos) << e.what();
        }
    }
}

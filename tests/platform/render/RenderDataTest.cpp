/*
 * Loads small JSON scenes into a TestEngine and checks the data that render components work out,
 * without drawing anything: world bounds, line points, live particles and the parts of a character
 * rig. The bounds, line and rig tests read their results straight after loading, while the
 * particle tests first run frames, because emission and ageing depend on simulated time. Each
 * scene gets an engine of its own, so nothing carries over between cases or runs.
 */
#include <gtest/gtest.h>

#include "platform/render/CharacterRig.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/support/TestEngine.h"

// The expected boxes are the mesh's own size taken through the transform. The plane is 1 by 1 and
// flat, so scale (40, 1, 80) gives 20 and 40 to each side and no height. The capsule is 2 high, so
// scale 2 gives y -2 to 2.
TEST(RenderBounds, WorldBoundsFollowMeshAndTransform) {
    struct Case {
        const char* object;
        Vec3 min, max;
    } cases[] = {
        {R"("position": [1, 2, 3], "components": [ { "type": "MeshRenderer", "mesh": "box" } ])",
         {0.5f, 1.5f, 2.5f},
         {1.5f, 2.5f, 3.5f}},
        {R"("scale": [40, 1, 80], "components": [ { "type": "MeshRenderer", "mesh": "plane" } ])",
         {-20, 0, -40},
         {20, 0, 40}},
        {R"("scale": [2, 2, 2], "components": [ { "type": "MeshRenderer", "mesh": "capsule" } ])",
         {-1, -2, -1},
         {1, 2, 1}},
        // A cylinder on its side: its height now runs along x.
        {R"("rotation": [0, 0, 90], "components": [ { "type": "MeshRenderer", "mesh": "cylinder" } ])",
         {-1, -0.5f, -0.5f},
         {1, 0.5f, 0.5f}},
        // A box turned 45 degrees about y: its box widens by sqrt 2.
        {R"("rotation": [0, 45, 0], "components": [ { "type": "MeshRenderer" } ])",
         {-0.70711f, -0.5f, -0.70711f},
         {0.70711f, 0.5f, 0.70711f}},
        {R"("position": [0, 1, 0], "components": [ { "type": "SpriteRenderer", "size": [4, 2] } ])",
         {-2, 0, 0},
         {2, 2, 0}},
    };
    for (const Case& c : cases) {
        TestEngine t;
        Scene& s = t.Load(std::string(R"({ "objects": [ { "name": "O", )") + c.object + " } ] }");
        SceneObject* o = s.FindObject("O");
        // Each case has either a mesh or a sprite renderer, and the one present is asked.
        Bounds b = o->GetComponent<MeshRenderer>() ? o->GetComponent<MeshRenderer>()->WorldBounds()
                                                   : o->GetComponent<SpriteRenderer>()->WorldBounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.min[i], c.min[i], 1e-4f) << c.object;
            EXPECT_NEAR(b.max[i], c.max[i], 1e-4f) << c.object;
        }
    }
}

TEST(LineRenderer, PointsAreBoundsCheckedAndCarriedByTheObject) {
    TestEngine t;
    Scene& s = t.Load(R"({ "objects": [ { "name": "L", "position": [0, 0, 5], "components": [
        { "type": "LineRenderer", "useWorldSpace": false, "positions": [[0, 0, 0], [1, 0, 0]] } ] } ] })");
    auto* line = s.FindObject("L")->GetComponent<LineRenderer>();
    // The line has two points. Writing outside 0..1 is ignored and does not make it longer.
    line->SetPosition(7, {9, 9, 9});
    line->SetPosition(-1, {9, 9, 9});
    // Reading out of range gives a default vector.
    EXPECT_EQ(line->GetPosition(7), Vec3());
    // The count has to grow first, or index 2 would be out of range too.
    line->SetPositionCount(3);
    line->SetPosition(2, {2, 0, 0});
    // With useWorldSpace off the points are local, so the object's z = 5 is added: (1, 0, 0)
    // becomes (1, 0, 5).
    EXPECT_EQ(line->WorldPoints(), (std::vector<Vec3>{{0, 0, 5}, {1, 0, 5}, {2, 0, 5}}));
    // A negative count ends up as 0.
    line->SetPositionCount(-4);
    EXPECT_EQ(line->PositionCount(), 0);
}

namespace {
// This is a printf format whose single %s takes the looping flag, so a literal percent sign added
// here would have to be doubled.
const char* kEffect = R"({ "objects": [ { "name": "FX", "components": [ { "type": "ParticleSystem", "looping": %s,
    "duration": 0.5, "emissionRate": 40, "burstCount": 5, "startLifetime": 0.4, "stopAction": "Destroy",
    "gravityModifier": 1 } ] } ] })";

std::string Effect(bool looping) {
    // The filled-in text must fit with its terminator, since snprintf would cut the JSON off at
    // 512 bytes.
    char buf[512];
    std::snprintf(buf, sizeof buf, kEffect, looping ? "true" : "false");
    return buf;
}
}  // namespace

// A one-cycle effect emits its burst and rate for `duration`, lets its particles live out their
// lifetime, then removes its object; a looping one keeps going.
TEST(ParticleSystem, NonLoopingEffectRemovesItselfLoopingStays) {
    for (bool looping : {false, true}) {
        TestEngine t;
        Scene& s = t.Load(Effect(looping));
        t.RunFrames(6);  // 0.1 s: the burst and 4 more
        // Used only before the next frames run. The effect may destroy its object in them, so the
        // checks below look it up again.
        ParticleSystem* ps = s.FindObject("FX")->GetComponent<ParticleSystem>();
        // 5 from the burst plus 40 * 0.1 = 4 from the rate. None has reached its lifetime of 0.4
        // yet.
        EXPECT_EQ(ps->ParticleCount(), 9u);
        EXPECT_LT(ps->Particles()[0].velocity.y, 2.0f);  // gravity pulls
        t.RunFrames(54);                                 // 1.0 s: emission (0.5) + lifetime (0.4) are over
        if (looping) {
            ASSERT_NE(s.FindObject("FX"), nullptr);
            EXPECT_TRUE(s.FindObject("FX")->GetComponent<ParticleSystem>()->IsEmitting());
            EXPECT_GT(s.FindObject("FX")->GetComponent<ParticleSystem>()->ParticleCount(), 0u);
        } else {
            EXPECT_EQ(s.FindObject("FX"), nullptr);
        }
    }
}

// Positions are compared exactly, without a tolerance, so both the random numbers and the stepping
// must repeat from one engine to the next.
TEST(ParticleSystem, SameSeedSameParticles) {
    std::vector<Vec3> runs[2];
    for (auto& positions : runs) {
        TestEngine t;
        Scene& s = t.Load(Effect(true));
        t.RunFrames(20);
        for (const Particle& p : s.FindObject("FX")->GetComponent<ParticleSystem>()->Particles())
            positions.push_back(p.position);
    }
    // Two empty runs would compare equal and prove nothing.
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

// The rig builds its parts once (a copy of a built rig does not grow a second set) and every
// part takes the skin when it changes.
TEST(CharacterRig, BuildsPartsOnceAndCarriesTheSkin) {
    TestEngine t;
    Scene& s = t.Load(R"({ "objects": [ { "name": "P", "components": [ { "type": "CharacterRig" } ] } ] })");
    SceneObject* p = s.FindObject("P");
    auto* rig = p->GetComponent<CharacterRig>();
    for (std::string_view part : CharacterRig::kPartNames) EXPECT_NE(rig->Part(part), nullptr) << part;
    rig->SetMaterial({"Blue", ColorRGBA::Blue()});
    // The mesh sits on the first child of the part's object, not on the part itself.
    EXPECT_EQ(rig->Part("LegL")->GetTransform().Children()[0]->Object().GetComponent<MeshRenderer>()->GetMaterial(),
              (Material{"Blue", ColorRGBA::Blue()}));
    // The head's renderer still has the rig's headColor after the skin has changed.
    EXPECT_EQ(rig->Part("Head")->GetTransform().Children()[0]->Object().GetComponent<MeshRenderer>()->color,
              rig->headColor);

    // Copied after the parts exist, so the copy brings them along. If it built its own as well,
    // the count below would be twice the number of part names.
    SceneObject* copy = s.Instantiate(*p);
    size_t meshes = 0;
    for (SceneObject* o : s.AllObjects()) {
        if (o->GetTransform().IsChildOf(copy->GetTransform()) && o->GetComponent<MeshRenderer>()) ++meshes;
    }
    EXPECT_EQ(meshes, CharacterRig::kPartNames.size());
    // Feet on the ground, head near 3 units up.
    Bounds head = rig->Part("Head")->GetTransform().Children()[0]->Object().GetComponent<MeshRenderer>()->WorldBounds();
    EXPECT_GT(head.max.y, 2.5f);
    EXPECT_LT(head.max.y, 3.2f);
}

#include <gtest/gtest.h>

#include <cmath>

#include "common/HelperFunctions.h"
#include "tests/support/TestEngine.h"

using VORLA_COMMON::HelperFunctions;

namespace {
const char* kScene = R"({"objects": [{"name": "Helper", "components": [{"type": "HelperFunctions"}]},
    {"name": "Sprite", "rotation": [0, 0, 30], "components": [{"type": "SpriteRenderer", "size": [2, 1]}]},
    {"name": "Cube", "scale": [2, 1, 1], "components": [{"type": "MeshRenderer", "mesh": "box"}]}],
  "templates": [{"id": "agent", "name": "Agent", "rotation": [0, 45, 0]}]})";

// The angle of item i of n as the helper computes it: single precision, the step first.
Vec3 Expected(Vec3 c, float r, int i, int n) {
    float step = 6.2831855f / static_cast<float>(n);
    float a = step * static_cast<float>(i);
    return {c.x + r * std::cos(a), 0.0f, c.z + r * std::sin(a)};
}
}  // namespace

// Rings of at most `max` items, each `increment` wider than the last, on the ground plane; the
// callback gets the helper's own list, at once.
TEST(HelperFunctions, PositionsLieOnRingsOfTheMaximumSizeAtHeightZero) {
    struct Case {
        int total, max;
        float r, increment;
        Vec3 center;
        std::vector<std::pair<int, float>> rings;  // items, radius
    } cases[] = {
        {10, 4, 1.0f, 0.5f, {0, 0, 0}, {{4, 1.0f}, {4, 1.5f}, {2, 2.0f}}},
        {3, 5, 2.0f, 1.0f, {1, 7, 2}, {{3, 2.0f}}},  // all in one ring; the centre's height dropped
        {1, 1, 3.0f, 1.0f, {1, 0, 2}, {{1, 3.0f}}},  // one item at (C.x + R, 0, C.z)
        {0, 4, 1.0f, 1.0f, {0, 0, 0}, {}},
    };
    TestEngine t;
    t.Load(kScene);
    HelperFunctions& helper = *HelperFunctions::Instance.Get();
    for (const Case& c : cases) {
        std::vector<Vec3>* received = nullptr;
        auto callback = HelperFunctions::PositionsCallback::FromFunction(
            [&](std::vector<Vec3>& list) { received = &list; });
        helper.PositionsAroundCenterInCircle(c.total, c.r, c.increment, c.max, callback, c.center);
        ASSERT_EQ(received, &helper.positionsAroundCenter) << c.total;
        std::vector<Vec3> expected;
        for (auto [n, radius] : c.rings) {
            for (int i = 0; i < n; ++i) expected.push_back(Expected(c.center, radius, i, n));
        }
        EXPECT_EQ(*received, expected) << c.total;
    }
    helper.PositionsAroundCenterInCircle(1, 3.0f, 1.0f, 1, {}, {1, 0, 2});
    EXPECT_EQ(helper.positionsAroundCenter[0], (Vec3{4, 0, 2}));
}

// Spawning places one ring at the end of each frame, copies turned like the template, at the
// positions the position operation gives, and calls back once with the helper's list.
TEST(HelperFunctions, SpawnPlacesOneRingAtTheEndOfEachFrame) {
    TestEngine t;
    Scene& s = t.Load(kScene);
    HelperFunctions& helper = *HelperFunctions::Instance.Get();
    t.RunFrame();
    int calls = 0;
    std::vector<Ref<SceneObject>>* received = nullptr;
    auto callback = HelperFunctions::SpawnedCallback::FromFunction([&](std::vector<Ref<SceneObject>>& list) {
        ++calls;
        received = &list;
    });
    TemplateRef agent{Ref<SceneObject>(s.TemplateRoots()[0])};
    helper.SpawnAroundCenterInCircle(5, 2.0f, 1.0f, 2, agent, callback, {3, 1, 0});
    EXPECT_TRUE(helper.agentsSpawned.empty());  // nothing before the end of the frame
    std::vector<size_t> counts;
    for (int frame = 0; frame < 4; ++frame) {
        t.RunFrame();
        counts.push_back(helper.agentsSpawned.size());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{2, 4, 5, 5}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, &helper.agentsSpawned);
    helper.PositionsAroundCenterInCircle(5, 2.0f, 1.0f, 2, {}, {3, 1, 0});
    for (size_t i = 0; i < 5; ++i) {
        Transform& tf = helper.agentsSpawned[i]->GetTransform();
        EXPECT_NEAR(Distance(tf.Position(), helper.positionsAroundCenter[i]), 0.0f, 1e-5f) << i;
        EXPECT_LT(Angle(tf.Rotation(), Quat::Euler(0, 45, 0)), 1e-3f) << i;
    }
    calls = 0;
    helper.SpawnAroundCenterInCircle(0, 2.0f, 1.0f, 2, agent, callback, {0, 0, 0});
    EXPECT_EQ(calls, 0);
    t.RunFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(received->empty());
}

// Placed at the midpoint, turned so its right runs from A to B (or back with mirror), the
// object spans the points at the returned x scale; its own scale is left alone.
TEST(HelperFunctions, SpanBetweenTwoPointsPlacesTurnsAndScales) {
    TestEngine t;
    Scene& s = t.Load(kScene);
    HelperFunctions& helper = *HelperFunctions::Instance.Get();
    const Vec3 a{1, 0, 2}, b{1, 0, 8};
    for (bool mirror : {false, true}) {
        SceneObject& sprite = *s.FindObject("Sprite");
        sprite.GetTransform().SetRotation(Quat::Identity());  // 2 wide along world x
        Vec3 scale = helper.GetScaleToSetForSpriteBetweenTwoPoints(sprite, a, b, mirror);
        EXPECT_NEAR(Distance(scale, {3, 1, 1}), 0.0f, 1e-5f) << mirror;
        EXPECT_NEAR(Distance(sprite.GetTransform().Position(), {1, 0, 5}), 0.0f, 1e-5f);
        EXPECT_NEAR(Dot(sprite.GetTransform().Right(), (mirror ? a - b : b - a).Normalized()), 1.0f, 1e-5f) << mirror;
        EXPECT_EQ(sprite.GetTransform().LocalScale(), Vec3::One());
    }
    SceneObject& cube = *s.FindObject("Cube");
    Vec3 scale = helper.GetScaleToSetForCubeBetweenTwoPoints(cube, {0, 0, 0}, {0, 10, 0}, false);
    EXPECT_NEAR(Distance(scale, {5, 1, 1}), 0.0f, 1e-5f);
    EXPECT_NEAR(Dot(cube.GetTransform().Right(), Vec3::Up()), 1.0f, 1e-5f);
}

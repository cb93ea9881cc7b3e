#include <gtest/gtest.h>

#include "platform/render/SceneCollector.h"
#include "platform/render/TrackRenderer.h"
#include "platform/services/SplineTrack.h"
#include "tests/support/TestEngine.h"

namespace {
const char* kScene = R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 20, -10], "rotation": [50, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "Ground", "position": [0, -0.5, 10], "scale": [40, 1, 40],
     "components": [{"type": "MeshRenderer", "color": [0.3, 0.6, 0.3, 1]}]},
    {"name": "Crate", "position": [-4, 1.5, 8], "scale": [3, 3, 3], "components": [{"type": "MeshRenderer"}]},
    {"name": "Balloon", "position": [5, 10, 12], "components": [{"type": "MeshRenderer", "mesh": "sphere"}],
     "children": [{"name": "Basket", "position": [0, -1, 0], "scale": [0.5, 0.5, 0.5],
                   "components": [{"type": "MeshRenderer"}]}]},
    {"name": "Beyond", "position": [0, 1, 60], "components": [{"type": "MeshRenderer"}]},
    {"name": "GoalNear", "position": [0, 0.1, 4], "scale": [4, 0.2, 4],
     "components": [{"type": "MeshRenderer", "color": [1, 1, 0, 0.4]}]},
    {"name": "GoalFar", "position": [0, 0.1, 20], "scale": [4, 0.2, 4],
     "components": [{"type": "MeshRenderer", "color": [0, 1, 1, 0.4]}]}]})";

// The centres of the shadow quads (four vertices each).
std::vector<Vec3> ShadowCentres(const RenderList& list) {
    std::vector<Vec3> out;
    for (size_t i = 0; i + 3 < list.shadows.vertices.size(); i += 4) {
        out.push_back((list.shadows.vertices[i].position + list.shadows.vertices[i + 2].position) * 0.5f);
    }
    return out;
}
}  // namespace

// One blob shadow per thing standing on or floating over something — not for the ground, not
// for what has nothing under it, one for a hierarchy however many meshes it has — lying on the
// top of what is under it, fainter the higher the thing is. Translucent meshes come after the
// opaque ones, farthest first.
TEST(SceneCollector, ShadowsFallOnWhatIsBelowAndTranslucentMeshesSortBackToFront) {
    TestEngine t;
    Scene& scene = t.Load(kScene);
    t.RunFrame();
    RenderList list;
    SceneCollector().Collect(scene, {720, 1280}, list);
    ASSERT_TRUE(list.hasCamera);
    EXPECT_EQ(list.opaqueMeshes.size(), 5u);  // ground, crate, balloon, basket, beyond

    std::vector<Vec3> shadows = ShadowCentres(list);
    ASSERT_EQ(shadows.size(), 2u);
    EXPECT_NEAR(shadows[0].x, -4, 1e-4f);
    EXPECT_NEAR(shadows[0].z, 8, 1e-4f);
    EXPECT_NEAR(shadows[0].y, 0.02f, 1e-3f);  // on the ground's top face
    EXPECT_NEAR(shadows[1].x, 5, 1e-4f);
    EXPECT_NEAR(shadows[1].y, 0.02f, 1e-3f);
    float crateAlpha = list.shadows.vertices[0].color.a, balloonAlpha = list.shadows.vertices[4].color.a;
    EXPECT_GT(crateAlpha, 0.3f);
    EXPECT_LT(balloonAlpha, crateAlpha * 0.6f);

    ASSERT_EQ(list.transparentMeshes.size(), 2u);
    EXPECT_EQ(list.transparentMeshes[0].color.b, 1.0f) << "the far goal first";
    EXPECT_GT(list.transparentMeshes[0].viewDepth, list.transparentMeshes[1].viewDepth);
}

// A rope's tube and ribbon are drawn from their renderers' geometry in the rope's own material
// colour (which the game shifts towards red under strain), the ribbon turned to the camera.
TEST(SceneCollector, RopesAreDrawnInTheirMaterialColour) {
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0], "components": [{"type": "Camera"}]},
        {"name": "Solver", "components": [{"type": "RopeSolver", "gravity": [0, 0, 0]}], "children": [
          {"name": "Tube", "components": [
            {"type": "Rope", "material": [0.9, 0.2, 0.1, 1], "blueprint": {"thickness": 0.1, "path": [
              {"position": [-3, 1, 0]}, {"position": [3, 1, 0]}]}},
            {"type": "RopeTubeRenderer"}]},
          {"name": "Ribbon", "components": [
            {"type": "Rope", "material": [0.1, 0.8, 0.2, 1], "blueprint": {"thickness": 0.1, "path": [
              {"position": [-3, 2, 0]}, {"position": [3, 2, 0]}]}},
            {"type": "RopeLineRenderer"}]}]}]})");
    t.RunFrame();
    RenderList list;
    SceneCollector().Collect(scene, {720, 1280}, list);

    ASSERT_FALSE(list.litTriangles.Empty());
    for (const LitVertex& v : list.litTriangles.vertices) {
        EXPECT_EQ(v.color, (ColorRGBA{0.9f, 0.2f, 0.1f, 1}));
        EXPECT_NEAR(v.position.y, 1.0f, 0.2f);
    }
    ASSERT_EQ(list.unlitBatches.size(), 1u);
    const auto& ribbon = list.unlitBatches[0].triangles;
    ASSERT_FALSE(ribbon.Empty());
    for (const UnlitVertex& v : ribbon.vertices) EXPECT_EQ(v.color, (ColorRGBA{0.1f, 0.8f, 0.2f, 1}));
    // Facing the camera: the ribbon's two edges lie apart across the view, not along it.
    Vec3 across = ribbon.vertices[1].position - ribbon.vertices[0].position;
    EXPECT_GT(across.Length(), 0.05f);
    EXPECT_LT(std::abs(Dot(across.Normalized(), (list.cameraPosition - ribbon.vertices[0].position).Normalized())),
              0.05f);
}

// A track is drawn as two rails the gauge apart with their tops at railHeight, on sleepers every
// sleeperSpacing; the mesh follows a change of the track.
TEST(SceneCollector, TracksAreRailsOnSleepersAndFollowTheirPoints) {
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "position": [0, 20, -10], "rotation": [50, 0, 0], "components": [{"type": "Camera"}]},
        {"name": "Track", "components": [{"type": "SplineTrack", "points": [[0, 0, 0], [0, 0, 12]]},
            {"type": "TrackRenderer", "gauge": 2, "railHeight": 0.3, "sleeperSpacing": 1.2, "sleeperHeight": 0.1}]}]})");
    RenderList list;
    SceneCollector().Collect(scene, {720, 1280}, list);
    const ColorRGBA rail = TrackRenderer().railColor;
    float top = 0, left = 0, right = 0;
    size_t sleeperTops = 0;
    for (const LitVertex& v : list.litTriangles.vertices) {
        if (v.color == rail) {
            top = std::max(top, v.position.y);
            left = std::min(left, v.position.x);
            right = std::max(right, v.position.x);
        } else if (v.normal.y > 0.9f) {
            ++sleeperTops;
        }
    }
    EXPECT_NEAR(top, 0.3f, 1e-5f);
    EXPECT_NEAR(left, -1.1f, 1e-4f);  // the gauge apart, each rail 0.2 wide
    EXPECT_NEAR(right, 1.1f, 1e-4f);
    EXPECT_EQ(sleeperTops, 11u * 4);  // 11 sleepers along 12 units

    scene.FindObject("Track")->GetComponent<SplineTrack>()->points[1] = {0, 0, 24};
    SceneCollector().Collect(scene, {720, 1280}, list);
    float far = 0;
    for (const LitVertex& v : list.litTriangles.vertices) far = std::max(far, v.position.z);
    EXPECT_GT(far, 23.9f);
}

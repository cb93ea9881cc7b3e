#include <gtest/gtest.h>

#include <set>

#include "platform/render/SceneRenderer.h"
#include "platform/scene/Camera.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TestEngine.h"

namespace {

// A level in miniature: a portrait camera looking down at 50 degrees, green ground, and the
// object to haul — a red box off to one side, so a mirrored or misplaced projection shows.
const char* kScene = R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 22, -14], "rotation": [50, 0, 0],
     "components": [{"type": "Camera"}]},
    {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 10], "scale": [40, 1, 80],
     "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.35, 0.65, 0.3, 1]}]},
    {"name": "Crate", "tag": "MainObject", "position": [-5, 1.5, 12], "rotation": [0, 30, 0], "scale": [3, 3, 3],
     "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.9, 0.15, 0.1, 1]}]}]})";

bool Reddish(const uint8_t* p) { return p[0] > 120 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; }

}  // namespace

// One frame drawn offscreen: not blank, and the object's pixels are where the main camera
// projects it (Camera::WorldToScreenPoint), its screen-space extent about what its size gives.
TEST(SceneRenderer, DrawsTheMainObjectWhereTheCameraProjectsIt) {
    GlTestContext gl;
    if (!gl.Ok()) GTEST_SKIP() << gl.SkipMessage();
    TestEngine t;
    t.engine().SetScreenSize({720, 1280});
    Scene& scene = t.Load(kScene);
    t.RunFrame();
    std::string error;
    auto renderer = SceneRenderer::Create(error);
    ASSERT_TRUE(renderer) << error;
    PixelImage img = renderer->Capture(scene, {720, 1280}, error);
    ASSERT_EQ(img.width, 720) << error;

    std::set<int> colours;
    for (size_t i = 0; i < img.rgb.size(); i += 3 * 97)
        colours.insert(img.rgb[i] << 16 | img.rgb[i + 1] << 8 | img.rgb[i + 2]);
    EXPECT_GT(colours.size(), 8u) << "the picture is blank";

    Camera* camera = Camera::Main(scene);
    ASSERT_TRUE(camera);
    auto centre = camera->WorldToScreenPoint({-5, 1.5f, 12});
    ASSERT_TRUE(centre);
    EXPECT_LT(centre->x, 300) << "the crate is left of centre";
    EXPECT_TRUE(Reddish(img.AtScreen(static_cast<int>(centre->x), static_cast<int>(centre->y))));

    // The red pixels span exactly the rectangle the crate's eight corners project to.
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{i & 1 ? 1.5f : -1.5f, i & 2 ? 1.5f : -1.5f, i & 4 ? 1.5f : -1.5f};
        auto p = camera->WorldToScreenPoint(Vec3{-5, 1.5f, 12} + Quat::Euler(0, 30, 0) * corner);
        ASSERT_TRUE(p);
        lo[0] = std::min(lo[0], p->x), lo[1] = std::min(lo[1], p->y);
        hi[0] = std::max(hi[0], p->x), hi[1] = std::max(hi[1], p->y);
    }
    int rlo[2] = {img.width, img.height}, rhi[2] = {-1, -1};
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            if (!Reddish(img.AtScreen(x, y))) continue;
            rlo[0] = std::min(rlo[0], x), rlo[1] = std::min(rlo[1], y);
            rhi[0] = std::max(rhi[0], x), rhi[1] = std::max(rhi[1], y);
        }
    }
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_NEAR(rlo[axis], lo[axis], 3.0f) << "axis " << axis;
        EXPECT_NEAR(rhi[axis], hi[axis], 3.0f) << "axis " << axis;
    }
    EXPECT_GT(renderer->LastStats().drawCalls, 1);
}

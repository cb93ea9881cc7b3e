// Camera: the main camera, screen rays and screen points on the engine's screen, and the
// matrices the renderer draws with agreeing with both.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/core/MathUtil.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "tests/support/TestEngine.h"

namespace {
// Portrait 720 × 1280 (the default screen), camera at the origin looking along +z.
const char* kCameraAtOrigin =
    R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})";
}  // namespace

// The order of the objects gives each wrong rule its own wrong answer: ignoring the active flag
// would return "Off", ignoring the tag "Untagged", and taking the last match "Second".
TEST(Camera, MainIsTheCameraOnTheFirstActiveObjectTaggedMainCamera) {
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [
        {"name": "Off", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
        {"name": "Untagged", "components": [{"type": "Camera"}]},
        {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Second", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
    ASSERT_NE(Camera::Main(scene), nullptr);
    EXPECT_EQ(Camera::Main(scene)->Object().name, "Main");
    // Main is asked again after each change, so its answer has to follow the active flags as they
    // are now. With both tagged active cameras off, the result is null and does not fall back to
    // "Untagged".
    scene.FindObject("Main")->SetActive(false);
    EXPECT_EQ(Camera::Main(scene)->Object().name, "Second");
    scene.FindObject("Second")->SetActive(false);
    EXPECT_EQ(Camera::Main(scene), nullptr);
}

TEST(Camera, WorldToScreenPointMapsTheViewFrustumOntoThePixels) {
    TestEngine t;
    Scene& scene = t.Load(kCameraAtOrigin);
    Camera& cam = *Camera::Main(scene);
    // Half of the 60° vertical view. At depth 10 the view reaches 10 * tan30 = 5.77 units up and
    // down, and 5.77 * 0.5625 = 3.25 units to each side.
    const float tan30 = std::tan(30.0f * MathUtil::kDegToRad);
    const float aspect = 720.0f / 1280.0f;
    struct Case {
        Vec3 world;
        std::optional<Vec3> screen;
    };
    // Screen points count pixels from the lower left corner, with the depth along the view in z.
    // The fourth case lies halfway to the right and lower edges: x = 360 + 180 = 540, y = 640 -
    // 320 = 320.
    const Case cases[] = {
        {{0, 0, 10}, Vec3{360, 640, 10}},                   // straight ahead: the centre
        {{0, 10 * tan30, 10}, Vec3{360, 1280, 10}},         // on the upper edge of a 60° view
        {{-10 * tan30 * aspect, 0, 10}, Vec3{0, 640, 10}},  // on the left edge
        {{5 * tan30 * aspect, -5 * tan30, 10}, Vec3{540, 320, 10}},
        {{0, 0, -1}, std::nullopt},  // behind
        {{3, 0, 0}, std::nullopt},   // level with the camera
    };
    for (const Case& c : cases) {
        auto s = cam.WorldToScreenPoint(c.world);
        // This has to be an ASSERT: the check below dereferences c.screen whenever s has a value.
        ASSERT_EQ(s.has_value(), c.screen.has_value());
        if (s) {
            EXPECT_NEAR((*s - *c.screen).Length(), 0.0f, 1e-3f);
        }
    }
}

// Goes from pixel to ray and back to the pixel, with a camera that is moved and turned about three
// axes, so a swapped axis or a missed rotation can't cancel out.
TEST(Camera, ScreenRaysPassThroughThePointsTheyComeFrom) {
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [2, 12, -9],
        "rotation": [50, 20, 5], "components": [{"type": "Camera", "fieldOfView": 45}]}]})");
    Camera& cam = *Camera::Main(scene);
    Ray centre = cam.ScreenPointToRay({360, 640});
    EXPECT_NEAR((centre.direction - cam.GetTransform().Forward()).Length(), 0.0f, 1e-5f);
    // The level sets no nearClipPlane, so 0.3 is the component's default.
    EXPECT_NEAR(Distance(centre.origin, cam.GetTransform().Position()), 0.3f, 1e-5f);  // on the near plane
    for (Vec2 px : {Vec2{0, 0}, Vec2{720, 1280}, Vec2{100, 900}, Vec2{650, 30}}) {
        Ray r = cam.ScreenPointToRay(px);
        EXPECT_NEAR(r.direction.Length(), 1.0f, 1e-6f);
        // The direction has length 1, so this point lies 25 units along the ray. Whatever the
        // distance, a point on the ray must project to the pixel the ray came from.
        auto s = cam.WorldToScreenPoint(r.GetPoint(25.0f));
        ASSERT_TRUE(s.has_value());
        EXPECT_NEAR(s->x, px.x, 1e-2f);
        EXPECT_NEAR(s->y, px.y, 1e-2f);
    }
    // A landscape screen widens the view, keeping the vertical angle.
    t.engine().SetScreenSize({1280, 720});
    // The middle of the new right edge. The same camera is used without a reload, and both
    // conversions have to work with the same screen size for x to come back as 1280.
    auto edge = cam.WorldToScreenPoint(cam.ScreenPointToRay({1280, 360}).GetPoint(10));
    ASSERT_TRUE(edge.has_value());
    EXPECT_NEAR(edge->x, 1280.0f, 1e-2f);
}

TEST(Camera, ViewAndProjectionMatricesAgreeWithScreenPoints) {
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 10, -10],
        "rotation": [45, 10, 0], "components": [{"type": "Camera", "nearClipPlane": 0.5, "farClipPlane": 200}]}]})");
    Camera& cam = *Camera::Main(scene);
    // The view matrix stands on the right because it applies first: world to camera space, then
    // camera to clip space.
    Mat4 viewProjection = cam.ProjectionMatrix() * cam.ViewMatrix();
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{3, 1, 4}, Vec3{-5, 2, 20}, Vec3{1, -1, 1}}) {
        SCOPED_TRACE(p.z);
        auto s = cam.WorldToScreenPoint(p);
        ASSERT_TRUE(s.has_value());
        Vec3 ndc = viewProjection.MultiplyPoint(p);
        // Normalised coordinates run from -1 to 1, so -1 maps to pixel 0 and +1 to the full 720 or
        // 1280.
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 720.0f, s->x, 1e-2f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * 1280.0f, s->y, 1e-2f);
        // Camera space keeps +z pointing forward, so its z equals the positive depth that a screen
        // point carries.
        EXPECT_NEAR(cam.ViewMatrix().MultiplyPoint3x4(p).z, s->z, 1e-4f);
    }
    // Depth runs from -1 on the near plane to +1 on the far plane, as OpenGL clips.
    Vec3 forward = cam.GetTransform().Forward(), eye = cam.GetTransform().Position();
    EXPECT_NEAR(viewProjection.MultiplyPoint(eye + forward * 0.5f).z, -1.0f, 1e-4f);
    EXPECT_NEAR(viewProjection.MultiplyPoint(eye + forward * 200.0f).z, 1.0f, 1e-4f);
}

// Three settings that give no usable projection: a view angle of zero, a near plane at the eye,
// and a far plane nearer than the near one. Each must fail while loading, not later when drawing.
TEST(Camera, BadSettingsInALevelFileAreLoadErrors) {
    for (const char* camera : {R"({"type": "Camera", "fieldOfView": 0})", R"({"type": "Camera", "nearClipPlane": 0})",
                               R"({"type": "Camera", "nearClipPlane": 5, "farClipPlane": 2})"}) {
        SCOPED_TRACE(camera);
        TestEngine t;
        EXPECT_THROW(t.Load(std::string(R"({"objects": [{"name": "C", "components": [)") + camera + "]}]}"),
                     std::exception);
    }
}

/*
 * Renders one hand-built RenderList into an offscreen target and checks single pixels of the
 * picture read back. The expected place of the box comes from the list's own matrices, worked out
 * on the CPU, and colours are compared with a tolerance. The GL context has to exist before the
 * renderer and target are made, and the test skips without one. The text checks run only if the
 * font file could be read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/render/GlRenderer.h"
#include "platform/render/OffscreenTarget.h"
#include "tests/support/GlTestContext.h"

namespace {

// Maps -1..1 to pixels with y upwards, so ndc x = 0 lands on 360 of 720. The test leaves
// screenSize at its default, which therefore has to match the target.
Vec2 Project(const RenderList& list, Vec3 world) {
    Vec3 ndc = (list.projection * list.view).MultiplyPoint(world);
    return {(ndc.x * 0.5f + 0.5f) * list.screenSize.x, (ndc.y * 0.5f + 0.5f) * list.screenSize.y};
}

// Sum of the red, green and blue differences in 0..255 steps, alpha ignored.
int Distance(const uint8_t* p, ColorRGBA c) {
    return std::abs(p[0] - static_cast<int>(c.r * 255)) + std::abs(p[1] - static_cast<int>(c.g * 255)) +
           std::abs(p[2] - static_cast<int>(c.b * 255));
}

}  // namespace

// One lit box seen by a perspective camera, translucent UI over it and a line of text: the box
// covers the point it projects to and nothing far from it, the UI blends with straight alpha,
// and the glyphs put ink inside their line.
TEST(GlRenderer, DrawsMeshesWhereTheyProjectAndUiWithStraightAlpha) {
    GlTestContext gl;
    if (!gl.Ok()) GTEST_SKIP() << gl.SkipMessage();
    std::string error;
    auto renderer = GlRenderer::Create(error);
    ASSERT_TRUE(renderer) << error;
    auto target = OffscreenTarget::Create(720, 1280, error);
    ASSERT_TRUE(target) << error;

    RenderList list;
    list.hasCamera = true;
    // The inverse of the camera's pose: at (0, 10, -10), pitched 45 degrees down.
    list.view = Mat4::Rotation(Quat::Euler(45, 0, 0).Inverse()) * Mat4::Translation({0, -10, 10});
    list.projection = Mat4::Perspective(60, 720.0f / 1280.0f, 0.3f, 1000);
    MeshItem box;
    const Vec3 boxAt{-3, 1, 4};
    box.model = Mat4::TRS(boxAt, Quat::Euler(0, 20, 0), {2, 2, 2});
    // Normals take the inverse scale, 0.5 for a scale of 2, with the same rotation.
    box.normal = Mat4::Rotation(Quat::Euler(0, 20, 0)) * Mat4::Scaling({0.5f, 0.5f, 0.5f});
    box.color = {0.9f, 0.4f, 0.1f, 1};
    list.opaqueMeshes.push_back(box);

    UiCommand veil;  // half-transparent black over the lower half of the screen
    veil.min = {0, 0};
    veil.max = {720, 400};
    veil.color = {0, 0, 0, 0.5f};
    list.ui.push_back(veil);
    std::ifstream font("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(font)), std::istreambuf_iterator<char>());
    UiCommand text;
    text.kind = UiCommand::Kind::Text;
    text.text = "LEVEL 1";
    text.baseline = {300, 700};
    text.pixelHeight = 64;
    text.color = {1, 1, 1, 1};
    // Only a pointer is stored, so ttf must outlive the Render call.
    text.fontData = &ttf;
    if (!ttf.empty()) list.ui.push_back(text);

    renderer->Render(list, target->Bind());
    PixelImage img = target->ReadPixels();
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);

    Vec2 at = Project(list, boxAt);
    // Above y = 400 the veil cannot darken the sampled pixel.
    ASSERT_TRUE(at.x > 0 && at.x < 720 && at.y > 400 && at.y < 1280) << at.x << "," << at.y;
    const uint8_t* onBox = img.AtScreen(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(Distance(onBox, list.clearColor), 60) << "the box is not where it projects";
    EXPECT_GT(onBox[0], onBox[2]) << "lit orange, not something else";
    const uint8_t* sky = img.AtScreen(650, 1200);
    EXPECT_LT(Distance(sky, list.clearColor), 6);
    const uint8_t* veiled = img.AtScreen(650, 100);  // clear colour at half brightness
    EXPECT_LT(Distance(veiled, list.clearColor * 0.5f), 8);

    if (!ttf.empty()) {
        int ink = 0;
        for (int y = 690; y < 750; ++y) {
            // Counts only nearly white pixels, so blended glyph edges do not count as ink.
            for (int x = 300; x < 600; ++x) ink += img.AtScreen(x, y)[0] > 240 ? 1 : 0;
        }
        EXPECT_GT(ink, 500) << "no glyphs drawn";
        EXPECT_EQ(img.AtScreen(290, 720)[0], sky[0]) << "ink left of the line's start";
    }
}

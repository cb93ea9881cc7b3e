#include <gtest/gtest.h>

#include "platform/core/ScreenFit.h"

// The screen keeps its aspect in any window: the viewport is centred with bars on the sides
// left over, and window points (top-left origin, maybe HiDPI) map back onto screen pixels
// (bottom-left origin) — the corners of the viewport onto the corners of the screen.
TEST(ScreenFit, LetterboxesTheScreenAndMapsWindowPointsOntoIt) {
    struct Case {
        const char* name;
        Vec2 screen, window, drawable;
        int x, y, w, h;        // expected viewport
        Vec2 point, expected;  // a window point and where it lands
    } cases[] = {
        {"same size", {720, 1280}, {720, 1280}, {720, 1280}, 0, 0, 720, 1280, {100, 200}, {100, 1080}},
        {"landscape window: bars left and right",
         {720, 1280},
         {1600, 900},
         {1600, 900},
         547,
         0,
         506,
         900,
         {547, 0},
         {0, 1280}},
        {"a point in a side bar lands on the edge",
         {720, 1280},
         {1600, 900},
         {1600, 900},
         547,
         0,
         506,
         900,
         {10, 900},
         {0, 0}},
        {"tall window: bars top and bottom",
         {720, 1280},
         {720, 1600},
         {720, 1600},
         0,
         160,
         720,
         1280,
         {720, 160},
         {720, 1280}},
        {"HiDPI: twice the pixels per point",
         {720, 1280},
         {360, 640},
         {720, 1280},
         0,
         0,
         720,
         1280,
         {50, 100},
         {100, 1080}},
        {"landscape screen in a portrait window",
         {1280, 720},
         {720, 1280},
         {720, 1280},
         0,
         437,
         720,
         405,
         {360, 640},
         {640, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFit fit{c.screen, c.window, c.drawable};
        EXPECT_EQ(fit.ViewportX(), c.x);
        EXPECT_EQ(fit.ViewportY(), c.y);
        EXPECT_EQ(fit.ViewportWidth(), c.w);
        EXPECT_EQ(fit.ViewportHeight(), c.h);
        Vec2 p = fit.WindowToScreen(c.point);
        EXPECT_NEAR(p.x, c.expected.x, 1.5f);
        EXPECT_NEAR(p.y, c.expected.y, 1.5f);
    }
}

// A new window is sized to the display, not to the screen's pixels: 80 % of the usable height at
// the screen's aspect, up on large displays and down on small ones, narrowed where too wide.
TEST(ScreenFit, NewWindowsOpenAtFourFifthsOfTheUsableHeight) {
    struct Case {
        const char* name;
        Vec2 screen, usable, expected;
    } cases[] = {
        {"portrait on a 1080p desktop", {720, 1280}, {1920, 1050}, {473, 840}},
        {"portrait on a 4K display", {720, 1280}, {3840, 2100}, {945, 1680}},
        {"landscape on a small laptop", {1280, 720}, {1366, 728}, {1035, 582}},
        {"landscape on a portrait display: the width decides", {1280, 720}, {1080, 1850}, {994, 559}},
        {"no usable area known: the screen's own size", {720, 1280}, {0, 0}, {720, 1280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 size = ScreenFit::WindowSizeFor(c.screen, c.usable);
        EXPECT_EQ(size.x, c.expected.x);
        EXPECT_EQ(size.y, c.expected.y);
    }
}

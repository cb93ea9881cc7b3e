/*
 * Checks UI layout from scene text to final numbers: the tests load small JSON scenes into a
 * TestEngine and read back rectangles, visibility, load errors or text runs. No frame is run, so
 * the values must be right straight after loading. Coordinates are screen pixels with y growing
 * upwards, so a rectangle's max is its top-right corner. At 720x1280 one layout unit is one pixel.
 */
#include <gtest/gtest.h>

#include "platform/scene/LoadError.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TextLabel.h"
#include "tests/support/TestEngine.h"

namespace {
// A canvas with one element "E" (fields from `element`), optionally inside a 400x400 parent.
std::string Scene1(const std::string& element, bool nested, const std::string& canvasScale = "[1, 1, 1]",
                   const std::string& elementScale = "[1, 1, 1]") {
    // `element` is pasted in after a comma, so it must hold at least one JSON field, without
    // braces.
    std::string e = R"({ "name": "E", "scale": )" + elementScale + R"(, "components": [ { "type": "Panel", )" +
                    element + " } ] }";
    // On a 720x1280 screen the centred parent covers (160, 440) to (560, 840), so a 100x50 child
    // pinned to its top-right corner starts at (460, 790).
    if (nested) {
        e = R"({ "name": "Parent", "components": [ { "type": "Panel", "size": [400, 400] } ], "children": [ )" + e +
            " ] }";
    }
    return R"({ "objects": [ { "name": "Canvas", "scale": )" + canvasScale +
           R"(, "components": [ { "type": "Canvas" } ], "children": [ )" + e + " ] } ] }";
}

UIRect RectOf(Scene& scene) { return scene.FindObject("E")->GetComponent<UIElement>()->ScreenRect(); }
}  // namespace

// Anchors, pivot, size and offset place the rectangle in its parent; the canvas scales reference
// pixels to the screen so the reference resolution fits; local scales shrink about the pivot.
TEST(UILayout, RectanglesFollowAnchorsPivotAndScale) {
    // The smaller screen-to-reference ratio sets the scale. At 1440x2560 it is 2: the 300x120
    // panel becomes 600x240 and its offset 100, giving x 420 to 1020 and y 100 to 340. At
    // 1080x1280 the ratios are 1.5 and 1, so the panel stays 100 wide and only its anchor moves. A
    // canvas scale of 0.5 halves the offset too, so the centre moves from 360 to 410.
    struct Case {
        const char* what;
        Vec2 screen;
        std::string scene;
        // With stretched anchors `size` is added to the anchored span: -40 leaves 720 - 40 = 680,
        // a margin of 20 on each side.
        Vec2 min, max;
    } cases[] = {
        {"fixed size, centred", {720, 1280}, Scene1(R"("size": [200, 100])", false), {260, 590}, {460, 690}},
        {"stretched with margins",
         {720, 1280},
         Scene1(R"("anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-40, -40])", false),
         {20, 20},
         {700, 1260}},
        {"bottom edge, pivot at its foot",
         {720, 1280},
         Scene1(
             R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "offset": [0, 50], "size": [300, 120])",
             false),
         {210, 50},
         {510, 170}},
        {"same on a screen twice the size",
         {1440, 2560},
         Scene1(
             R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "offset": [0, 50], "size": [300, 120])",
             false),
         {420, 100},
         {1020, 340}},
        {"wider screen: height fits, anchors follow the edges",
         {1080, 1280},
         Scene1(R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [100, 100])", false),
         {980, 1180},
         {1080, 1280}},
        {"top-right corner of a parent",
         {720, 1280},
         Scene1(R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [100, 50])", true),
         {460, 790},
         {560, 840}},
        {"object scale about the pivot",
         {720, 1280},
         Scene1(R"("size": [200, 100])", false, "[1, 1, 1]", "[0.5, 0.5, 1]"),
         {310, 615},
         {410, 665}},
        {"canvas scale",
         {720, 1280},
         Scene1(R"("size": [200, 100], "offset": [100, 0])", false, "[0.5, 0.5, 1]"),
         {360, 615},
         {460, 665}},
    };
    for (const Case& c : cases) {
        TestEngine t;
        t.engine().SetScreenSize(c.screen);
        UIRect r = RectOf(t.Load(c.scene));
        EXPECT_NEAR(r.min.x, c.min.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.min.y, c.min.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.max.x, c.max.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.max.y, c.max.y, 1e-3f) << c.what;
    }
}

TEST(UILayout, ElementsOffACanvasOrHiddenAreNotShown) {
    TestEngine t;
    Scene& s = t.Load(R"({ "objects": [
        { "name": "Loose", "components": [ { "type": "Panel" } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Hidden", "active": false, "components": [ { "type": "Panel" } ] },
            { "name": "Shown", "components": [ { "type": "Panel" } ] } ] } ] })");
    // With no canvas above it the panel has nothing to be laid out in, so its rectangle must have
    // zero size as well.
    EXPECT_FALSE(s.FindObject("Loose")->GetComponent<Panel>()->IsVisible());
    EXPECT_EQ(s.FindObject("Loose")->GetComponent<Panel>()->ScreenRect().Size(), Vec2(0, 0));
    EXPECT_FALSE(s.FindObject("Hidden")->GetComponent<Panel>()->IsVisible());
    EXPECT_TRUE(s.FindObject("Shown")->GetComponent<Panel>()->IsVisible());
    std::vector<UIElement*> drawn = Canvas::DrawList(s);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->Object().name, "Shown");
}

TEST(UILayout, BadRectanglesAreLoadErrors) {
    struct Case {
        const char* fields;
        // Expected somewhere in the message: the canvas, its first child, that child's first
        // component, then the field to blame. For a min of 0.6 above a max of 0.4 that is
        // anchorMax.
        const char* path;
    } cases[] = {
        {R"("anchorMin": [-0.1, 0])", "/objects/0/children/0/components/0/anchorMin"},
        {R"("anchorMin": [0.6, 0], "anchorMax": [0.4, 1])", "/objects/0/children/0/components/0/anchorMax"},
        {R"("fontSize": 0)", "/objects/0/children/0/components/0/fontSize"},
    };
    for (const Case& c : cases) {
        TestEngine t;
        std::string scene = R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "E", "components": [ { "type": "TextLabel", )" +
                            std::string(c.fields) + " } ] } ] } ] }";
        try {
            t.Load(scene);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "loaded: " << c.fields;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
}

// Lines wrap between words inside the rectangle and sit where the alignment puts them.
TEST(TextLabel, RunsWrapAndAlign) {
    TestEngine t;
    Scene& s = t.Load(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "L", "components": [ { "type": "TextLabel", "size": [300, 200], "fontSize": 40,
          "text": "TAP TO ADD A ROPE PULLER", "alignment": "UpperLeft" } ] } ] } ] })");
    auto* label = s.FindObject("L")->GetComponent<TextLabel>();
    std::vector<TextRun> runs = label->Runs();
    ASSERT_GE(runs.size(), 2u);
    // Joining with single spaces must give back the source text, which shows that a break swallows
    // its space and no word is lost, split or repeated.
    std::string joined;
    for (const TextRun& r : runs) {
        EXPECT_LE(r.width, 300.0f + 1e-3f) << r.text;
        EXPECT_NEAR(r.baseline.x, 210.0f, 1e-3f);  // left edge of the centred 300-wide box
        joined += (joined.empty() ? "" : " ") + r.text;
    }
    EXPECT_EQ(joined, "TAP TO ADD A ROPE PULLER");
    EXPECT_LT(runs[1].baseline.y, runs[0].baseline.y);
    EXPECT_LE(runs[0].baseline.y, 740.0f);  // below the top edge

    // The next Runs() must use the changed fields without a reload or a frame. With wrapping off
    // the text stays one run, whose middle lies at 360, the centre of the box, whatever its width.
    label->alignment = TextAlignment::MiddleCenter;
    label->wrap = false;
    runs = label->Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].baseline.x + runs[0].width * 0.5f, 360.0f, 1e-2f);  // centred on the box
}

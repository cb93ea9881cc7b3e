/*
 * Builds small scenes holding three ticks, crosses, stages and lines, and checks how the status
 * lists given to one component change them. Each case splices its lists into the scene text, loads
 * it, runs a frame, then compares what the widgets show with an expected snapshot. Widgets that no
 * list entry reaches must keep the scene's own look. A last test checks that a bad status stops
 * the load.
 */
#include <gtest/gtest.h>

#include "common/UILevelProgressSettings.h"
#include "platform/scene/LoadError.h"
#include "platform/ui/Image.h"
#include "tests/support/TestEngine.h"

namespace {
const ColorRGBA kGrey{0.1f, 0.1f, 0.1f, 1};  // the colour the scene gives every marker
// These must equal the colours written into the scene text by Strip, and differ from kGrey, so
// that an untouched widget can be told from a coloured one.
const ColorRGBA kActive{1, 0.8f, 0, 1}, kDone{0, 1, 0, 1}, kTodo{0.5f, 0.5f, 0.5f, 1};

// Returns the scene as JSON, with `lists` added as further members of the component. The leading
// comma is written only when there are lists, since a dangling one would be invalid JSON.
std::string Strip(const std::string& lists) {
    std::string s = R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [)";
    // Each round ends with a comma, which is valid only because the Strip object always follows as
    // the last child.
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        s += R"({ "id": "tick)" + n + R"(", "name": "Tick)" + n + R"(", "components": [ { "type": "Image" } ] },
                { "id": "cross)" +
             n + R"(", "name": "Cross)" + n + R"(", "components": [ { "type": "Image" } ] },
                { "id": "stage)" +
             n + R"(", "name": "Stage)" + n +
             R"(", "components": [ { "type": "Image", "color": [0.1, 0.1, 0.1, 1] } ] },
                { "id": "line)" +
             n + R"(", "name": "Line)" + n +
             R"(", "components": [ { "type": "Image", "color": [0.1, 0.1, 0.1, 1] } ] },)";
    }
    s += R"({ "name": "Strip", "components": [ { "type": "UILevelProgressSettings",
        "activeStageColor": [1, 0.8, 0, 1], "completedStageColor": [0, 1, 0, 1], "incompleteStageColor": [0.5, 0.5, 0.5, 1])" +
         (lists.empty() ? "" : ", " + lists) + " } ] } ] } ] }";
    return s;
}

struct Strip3 {
    bool ticks[3], crosses[3];
    ColorRGBA stages[3], lines[3];
};

// Looks widgets up by name, not by the ids the lists refer to; hidden ones must be found too, as
// their flags are read here.
Strip3 Read(Scene& s) {
    Strip3 r{};
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        r.ticks[i] = s.FindObject("Tick" + n)->ActiveSelf();
        r.crosses[i] = s.FindObject("Cross" + n)->ActiveSelf();
        r.stages[i] = s.FindObject("Stage" + n)->GetComponent<Image>()->color;
        r.lines[i] = s.FindObject("Line" + n)->GetComponent<Image>()->color;
    }
    return r;
}
}  // namespace

TEST(UILevelProgressSettings, DressesTheStripOnceFromItsStatuses) {
    struct Case {
        const char* what;
        std::string lists;
        Strip3 expected;
    } cases[] = {
        {"empty lists leave the strip as the scene set it",
         "",
         {{true, true, true}, {true, true, true}, {kGrey, kGrey, kGrey}, {kGrey, kGrey, kGrey}}},
        {"every status; a CURRENT stage's line keeps its own status",
         R"("allTicks": [{"ref": "tick0"}, {"ref": "tick1"}, {"ref": "tick2"}], "ticksStatus": [true, false, false],
            "allCrosses": [{"ref": "cross0"}, {"ref": "cross1"}, {"ref": "cross2"}], "crossesStatus": [false, false, true],
            "stagesStatus": ["COMPLETE", "CURRENT", "INCOMPLETE"],
            "stagesUI": [{"ref": "stage0"}, {"ref": "stage1"}, {"ref": "stage2"}],
            "stagesLineStatus": ["COMPLETE", "INCOMPLETE", 0],
            "stageLinesUI": [{"ref": "line0"}, {"ref": "line1"}, {"ref": "line2"}])",
         {{true, false, false}, {false, false, true}, {kDone, kActive, kTodo}, {kDone, kTodo, kTodo}}},
        {"partner lists shorter than their first lists: the missing indices are skipped",
         R"("allTicks": [{"ref": "tick0"}, {"ref": "tick1"}, {"ref": "tick2"}], "ticksStatus": [false],
            "stagesStatus": ["CURRENT", "COMPLETE", "COMPLETE"], "stagesUI": [{"ref": "stage0"}, {"ref": "stage1"}],
            "stagesLineStatus": ["COMPLETE"], "stageLinesUI": [{"ref": "line0"}, {"ref": "line1"}, {"ref": "line2"}])",
         {{false, true, true}, {true, true, true}, {kActive, kDone, kGrey}, {kDone, kGrey, kGrey}}},
        {"longer partner lists and missing widgets are fine",
         R"("allCrosses": [null, {"ref": "cross1"}], "crossesStatus": [false, false, false, false],
            "stagesStatus": ["COMPLETE"], "stagesUI": [null, {"ref": "stage1"}])",
         {{true, true, true}, {true, false, true}, {kGrey, kGrey, kGrey}, {kGrey, kGrey, kGrey}}},
    };
    for (const Case& c : cases) {
        // A new engine for each case keeps one strip's changes out of the next.
        TestEngine t;
        Scene& s = t.Load(Strip(c.lists));
        t.RunFrame();
        Strip3 got = Read(s);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got.ticks[i], c.expected.ticks[i]) << c.what << " tick " << i;
            EXPECT_EQ(got.crosses[i], c.expected.crosses[i]) << c.what << " cross " << i;
            EXPECT_EQ(got.stages[i], c.expected.stages[i]) << c.what << " stage " << i;
            EXPECT_EQ(got.lines[i], c.expected.lines[i]) << c.what << " line " << i;
        }
        // Set up once: later changes to the strip are the scene's own.
        s.FindObject("Tick0")->SetActive(true);
        // The case with "ticksStatus": [false] gives this check its force: it hid Tick0, so
        // applying the statuses again in a later frame would hide it once more.
        t.RunFrames(3);
        EXPECT_TRUE(s.FindObject("Tick0")->ActiveSelf()) << c.what;
    }
}

TEST(UILevelProgressSettings, StatusesOutsideTheTableAreLoadErrors) {
    TestEngine t;
    try {
        t.Load(Strip(R"("stagesStatus": ["COMPLETE", 7])"));
        // Reached only if the load wrongly succeeds.
        ADD_FAILURE();
    } catch (const LoadError& e) {
        std::string what = e.what();
        // The path counts from zero, so /1 is the 7; a number in range, such as the 0 among the
        // line statuses above, loads as INCOMPLETE.
        EXPECT_NE(what.find("/stagesStatus/1: expected one of INCOMPLETE COMPLETE CURRENT"), std::string::npos) << what;
    }
}

/*
 * Drives scripted touches through a loaded canvas and checks which button bindings run, in what
 * order and on which object. BindingProbe is the target: its reflected methods append a line to
 * one shared list, which the tests compare with the expected calls. ButtonScene supplies the
 * common layout, and TouchScript queues touches that take effect as frames run, so a test queues
 * first and then runs frames. Later tests cover bindings inside templates, argument forms, and the
 * path and message of the error when a binding is wrong.
 */
#include <gtest/gtest.h>

#include "platform/scene/LoadError.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TouchScript.h"

// Receives button bindings and watches the touch list in its own update.
class BindingProbe : public Component {
public:
    // Bindings in scene files name their methods by these strings. HitCount is registered twice
    // with different parameters, so the binding's "arg" decides which one is called.
    static void Reflect(TypeBuilder<BindingProbe>& type) {
        type.Method("Hit", &BindingProbe::Hit);
        type.Method("HitWith", &BindingProbe::HitWith);
        type.Method("HitCount", &BindingProbe::HitCount);
        type.Method("HitCount", &BindingProbe::HitCountAt);
        type.Method("HitObject", &BindingProbe::HitObject);
    }
    // One list for the whole process, shared by all probes, so calls on different objects keep
    // their relative order. It outlives each TestEngine and has to be cleared before a new scene
    // is checked.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    // The object's name is read at the time of the call, so a copy renamed after Instantiate logs
    // under its new name.
    void Hit() { Calls().push_back(Object().name + ".Hit"); }
    void HitWith(std::string s) { Calls().push_back(Object().name + ".HitWith(" + s + ")"); }
    void HitCount(int32_t n) { Calls().push_back(Object().name + ".HitCount(" + std::to_string(n) + ")"); }
    void HitCountAt(int32_t n, const std::string& where) {
        Calls().push_back(Object().name + ".HitCount(" + std::to_string(n) + ", " + where + ")");
    }
    // A null reference is a valid argument and is logged as "null"; otherwise the full path tells
    // a copy's object from one elsewhere with the same name.
    void HitObject(Ref<SceneObject> o) {
        Calls().push_back(Object().name + ".HitObject(" + (o ? o->Path() : "null") + ")");
    }
    // Adds up the length of the touch list over all frames, so it counts a touch once for every
    // frame it is listed in, not once per finger.
    size_t touchesSeen = 0;

protected:
    void OnUpdate() override { touchesSeen += Input().Touches().size(); }
};
REGISTER_COMPONENT(BindingProbe)

namespace {
// A 200x100 button "Go" at the screen centre (260..460, 590..690) with a label child, under a
// full-screen panel; an optional raycast-target image "Cover" on top of it.
std::string ButtonScene(bool cover = false) {
    // The label is itself a raycast target in the middle of the button, so a touch at the centre
    // lands on the child and still has to count for "Go". The text stops right after "Go", inside
    // the children of "Screen", so that another sibling can be added.
    std::string s = R"({ "objects": [
      { "id": "probe", "name": "Probe", "components": [ { "type": "BindingProbe" } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Screen", "components": [ { "type": "Panel", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] } ],
          "children": [
          { "name": "Go", "tag": "CutButton", "components": [ { "type": "Button", "size": [200, 100], "color": [1, 1, 1, 1],
              "pressedTint": [0.5, 0.5, 0.5, 1],
              "onPress": [ { "target": {"ref": "probe", "component": "BindingProbe"}, "method": "Hit" } ],
              "onRelease": [ { "target": {"ref": "probe"}, "method": "HitWith", "arg": "up" } ],
              "onClick": [ { "target": {"ref": "probe"}, "method": "HitWith", "arg": "click" },
                           { "target": {"ref": "probe"}, "method": "HitCount", "arg": 2 } ] } ],
            "children": [ { "name": "Label", "components": [ { "type": "TextLabel", "text": "GO", "raycastTarget": true,
                             "size": [50, 50] } ] } ] } )";
    if (cover) {
        // Being a later sibling, the cover lies over the button. It spans 310..410 across the
        // button's 260..460 and its full height, which leaves a free strip of 50 on either side.
        s +=
            R"(, { "name": "Cover", "components": [ { "type": "Image", "size": [100, 100], "color": [0, 0, 0, 0.5] } ] } )";
    }
    // Closes the children of "Screen" and of "Canvas", then the object list and the document.
    s += "] } ] } ] }";
    return s;
}
}  // namespace

class EventSystemTest : public ::testing::Test {
protected:
    // Runs once per test, so a test that loads several scenes in a loop must also clear the list
    // for each of them.
    void SetUp() override { BindingProbe::Calls().clear(); }
};

// Press on the button selects it and shows the pressed look; release over it clicks; bindings
// run in order: onPress, then onRelease, then onClick's list.
TEST_F(EventSystemTest, PressSelectsReleaseClicks) {
    TestEngine t;
    Scene& s = t.Load(ButtonScene());
    TouchScript touches(t);
    auto* button = s.FindObject("Go")->GetComponent<Button>();
    auto& es = s.System<EventSystem>();

    // Frame numbers count from the next frame to run: 1 is the second of the two frames below, and
    // the 0 used further down is the very next one. The touch id 3 ties this press to the later
    // release.
    touches.At(1, [](InputState& in) { in.TouchBegan(3, {300, 600}); });
    t.RunFrames(2);
    EXPECT_EQ(es.CurrentSelected(), &button->Object());
    EXPECT_EQ(es.CurrentSelected()->tag, "CutButton");
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(button->DrawColor(), ColorRGBA(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(BindingProbe::Calls(), (std::vector<std::string>{"Probe.Hit"}));

    // The finger lifts at another point than it landed, but both lie within 260..460 by 590..690:
    // a click needs the same button, not the same spot.
    touches.At(0, [](InputState& in) { in.TouchEnded(3, {450, 680}); });
    t.RunFrame();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(button->DrawColor(), ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(BindingProbe::Calls(), (std::vector<std::string>{"Probe.Hit", "Probe.HitWith(up)", "Probe.HitWith(click)",
                                                               "Probe.HitCount(2)"}));
    EXPECT_EQ(es.CurrentSelected(), &button->Object());  // the selection outlives the touch

    // A press anywhere else clears the selection.
    touches.Tap(0, {50, 50});
    // One frame is enough because the press clears the selection; the tap's release comes in a
    // later frame.
    t.RunFrame();
    EXPECT_EQ(es.CurrentSelected(), nullptr);
}

TEST_F(EventSystemTest, OnlyATouchThatBeginsAndEndsOnTheButtonClicks) {
    // The first four members after the label set up the touch, and the rest is the expected
    // result. A press on the button runs onPress and selects it, whatever follows. onRelease then
    // runs even if the finger lifts elsewhere or the touch is cancelled, while onClick needs a
    // real lift over the button. A touch that lands elsewhere gives the button nothing, even when
    // it lifts there.
    struct Case {
        const char* what;
        bool cover;
        bool activeButton;
        Vec2 down, up;
        bool cancel;
        std::vector<std::string> calls;
        bool selected;
    } cases[] = {
        {"on its label",
         false,
         true,
         {360, 640},
         {360, 640},
         false,
         {"Probe.Hit", "Probe.HitWith(up)", "Probe.HitWith(click)", "Probe.HitCount(2)"},
         true},
        {"slides off before lifting",
         false,
         true,
         {300, 600},
         {600, 1000},
         false,
         {"Probe.Hit", "Probe.HitWith(up)"},
         true},
        {"cancelled", false, true, {300, 600}, {300, 600}, true, {"Probe.Hit", "Probe.HitWith(up)"}, true},
        {"lands outside, lifts on it", false, true, {100, 100}, {300, 600}, false, {}, false},
        {"covered by an image", true, true, {360, 640}, {360, 640}, false, {}, false},
        {"beside the cover",
         true,
         true,
         {270, 600},
         {270, 600},
         false,
         {"Probe.Hit", "Probe.HitWith(up)", "Probe.HitWith(click)", "Probe.HitCount(2)"},
         true},
        {"hidden button", false, false, {300, 600}, {300, 600}, false, {}, false},
    };
    for (const Case& c : cases) {
        // Without this, the calls of the previous row would be compared as part of this one.
        BindingProbe::Calls().clear();
        TestEngine t;
        Scene& s = t.Load(ButtonScene(c.cover));
        // Hidden before the first frame runs, so the event system has no frame in which the button
        // is active.
        if (!c.activeButton) s.FindObject("Go")->SetActive(false);
        TouchScript touches(t);
        touches.At(1, [&](InputState& in) { in.TouchBegan(0, c.down); });
        touches.At(2, [&](InputState& in) {
            // A cancelled touch has no lifting point, so the row's "up" is unused in that case.
            if (c.cancel) in.TouchCanceled(0);
            else in.TouchEnded(0, c.up);
        });
        t.RunFrames(4);
        EXPECT_EQ(BindingProbe::Calls(), c.calls) << c.what;
        EXPECT_EQ(s.System<EventSystem>().CurrentSelected() != nullptr, c.selected) << c.what;
    }
}

// UI touches are not consumed: the rest of the game sees every touch, on the button or not.
TEST_F(EventSystemTest, TouchesStillReachTheGame) {
    TestEngine t;
    Scene& s = t.Load(ButtonScene());
    TouchScript touches(t);
    touches.Tap(1, {300, 600});
    t.RunFrames(4);
    EXPECT_EQ(s.FindObject("Probe")->GetComponent<BindingProbe>()->touchesSeen, 2u);  // began, ended
    // The four calls are Hit, HitWith(up), HitWith(click) and HitCount(2), so the same tap reached
    // both the button and the probe.
    EXPECT_EQ(BindingProbe::Calls().size(), 4u);
}

// A button copied from a template calls into the copy, not into the template.
TEST_F(EventSystemTest, InstantiatedBindingsTargetTheCopy) {
    TestEngine t;
    // The binding refers to "row", the id of the template's own root, which has to be redirected
    // to the new root when the template is instantiated.
    Scene& s = t.Load(R"({ "objects": [ { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" } ] } ],
      "templates": [ { "id": "row", "name": "Row", "components": [ { "type": "BindingProbe" } ], "children": [
        { "name": "B", "components": [ { "type": "Button", "size": [100, 100],
            "onClick": [ { "target": {"ref": "row", "component": "BindingProbe"}, "method": "Hit" } ] } ] } ] } ] })");
    TemplateRef tpl{Ref<SceneObject>(s.TemplateRoots()[0])};
    SceneObject* copy = s.Instantiate(tpl);
    // Only the copy is renamed, so a call that went to the template would show up as "Row.Hit".
    copy->name = "Copy";
    // The button needs the canvas above it before the tap; it then sits at the screen centre,
    // where the tap lands.
    copy->GetTransform().SetParent(&s.FindObject("Canvas")->GetTransform(), false);
    TouchScript touches(t);
    touches.Tap(1, {360, 640});
    t.RunFrames(3);
    EXPECT_EQ(BindingProbe::Calls(), (std::vector<std::string>{"Copy.Hit"}));
}

// Arguments are read when the file loads: several parameters take a list, overloads are told
// apart by their argument, and a reference names a scene object by its id — inside a template
// it names the copy's own object.
TEST_F(EventSystemTest, BindingArgumentsAreListsOverloadsAndReferences) {
    TestEngine t;
    Scene& s = t.Load(
        R"({ "objects": [ { "id": "probe", "name": "Probe", "components": [ { "type": "BindingProbe" } ] },
      { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "B", "components": [ { "type": "Button", "size": [100, 100], "onClick": [
            { "target": {"ref": "probe"}, "method": "HitCount", "arg": [3, "left"] },
            { "target": {"ref": "probe"}, "method": "HitCount", "arg": 4 },
            { "target": {"ref": "probe"}, "method": "HitObject", "arg": {"ref": "canvas"} },
            { "target": {"ref": "probe"}, "method": "HitObject", "arg": null } ] } ] } ] } ],
      "templates": [ { "id": "row", "name": "Row", "components": [ { "type": "BindingProbe" } ], "children": [
        { "id": "own", "name": "Own" },
        { "name": "B2", "components": [ { "type": "Button", "size": [100, 100], "offset": [0, -300],
            "onClick": [ { "target": {"ref": "row"}, "method": "HitObject", "arg": {"ref": "own"} } ] } ] } ] } ] })");
    // The copy's button passes "own", an object inside the template. The logged path
    // Canvas/Copy/Own proves that the reference was moved to the copy, since the template's object
    // is not under the canvas.
    SceneObject* copy = s.Instantiate(TemplateRef{Ref<SceneObject>(s.TemplateRoots()[0])});
    copy->name = "Copy";
    copy->GetTransform().SetParent(&s.FindObject("Canvas")->GetTransform(), false);
    TouchScript touches(t);
    // The first tap hits B at the centre. The second hits B2, whose offset of -300 puts it at 640
    // - 300 = 340. The buttons are 100 high and do not overlap, and the first tap is over before
    // the second starts at frame 4.
    touches.Tap(1, {360, 640});
    touches.Tap(4, {360, 340});
    t.RunFrames(6);
    // B's four bindings run in file order from a single click. A list fills the two-parameter
    // HitCount, a plain number the other one, and an explicit null still counts as an argument.
    EXPECT_EQ(BindingProbe::Calls(),
              (std::vector<std::string>{"Probe.HitCount(3, left)", "Probe.HitCount(4)", "Probe.HitObject(Canvas)",
                                        "Probe.HitObject(null)", "Copy.HitObject(Canvas/Copy/Own)"}));
}

TEST_F(EventSystemTest, BadBindingsAreLoadErrorsWithTheirPath) {
    // "path" is where the error must point, relative to the button, and "says" a part of its
    // message. The location depends on how far matching got: an unknown method is reported at the
    // binding if no component was named, but at "method" if one was. Likewise [1, 2] fits the
    // two-parameter HitCount by count, so the error names element 1, while a list of three fits
    // neither overload and the whole "arg" is blamed.
    struct Case {
        const char* binding;
        const char* path;
        const char* says;
    } cases[] = {
        {R"({"target": {"ref": "probe"}, "method": "Nope"})", "/onClick/0", "no component"},
        {R"({"target": {"ref": "probe", "component": "BindingProbe"}, "method": "Nope"})", "/onClick/0/method", "Hit"},
        {R"({"target": {"ref": "probe", "component": "Button"}, "method": "Hit"})", "/onClick/0/target", "no Button"},
        {R"({"target": {"ref": "nobody"}, "method": "Hit"})", "/onClick/0/target", "unknown id"},
        {R"({"target": {"ref": "probe"}, "method": "HitWith"})", "/onClick/0", "needs an \"arg\""},
        {R"({"target": {"ref": "probe"}, "method": "Hit", "arg": 1})", "/onClick/0/arg", "takes no argument"},
        {R"({"target": {"ref": "probe"}, "method": "HitCount", "arg": "two"})", "/onClick/0/arg", "integer"},
        {R"({"target": {"ref": "probe"}, "method": "Hit", "when": 1})", "/onClick/0/when", "unknown binding key"},
        {R"({"target": {"ref": "probe"}, "method": "HitCount", "arg": [1, "a", 2]})", "/onClick/0/arg", "integer"},
        {R"({"target": {"ref": "probe"}, "method": "HitCount", "arg": [1, 2]})", "/onClick/0/arg/1", "string"},
        {R"({"target": {"ref": "probe"}, "method": "HitObject", "arg": {"ref": "nobody"}})", "/onClick/0/arg",
         "unknown id"},
    };
    for (const Case& c : cases) {
        TestEngine t;
        std::string scene =
            R"({ "objects": [ { "id": "probe", "name": "Probe", "components": [ { "type": "BindingProbe" } ] },
            { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
              { "name": "B", "components": [ { "type": "Button", "onClick": [ )" +
            std::string(c.binding) + " ] } ] } ] } ] }";
        // A scene that loads is a failure too. An exception of another type is not caught here, so
        // GoogleTest reports it as a failed test.
        try {
            t.Load(scene);
            ADD_FAILURE() << "loaded " << c.binding;
        } catch (const LoadError& e) {
            std::string what = e.what();
            // The prefix leads to the button: the canvas is the second object, B its first child
            // and the Button B's first component.
            EXPECT_NE(what.find("/objects/1/children/0/components/0" + std::string(c.path)), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

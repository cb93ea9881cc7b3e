/*
 * Loads scene files given as JSON text and checks two sides of the loader: that a bad file stops
 * with a LoadError whose message leads to the faulty entry, and that a good one yields the
 * expected objects, references, imports and template copies. Most tests are tables of JSON and a
 * piece of the expected message. Extra files are written with WriteScene before the load that
 * imports them, into the same TestEngine.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/LoadError.h"
#include "tests/support/HookRecorder.h"
#include "tests/support/TestEngine.h"

namespace {
// Loads the text in an engine of its own and returns the error message, or an empty string if the
// load succeeds. The searches for expected text then fail for a file that was wrongly accepted.
// Exceptions of other types pass through and fail the test.
std::string LoadErrorOf(const std::string& json) {
    TestEngine t;
    try {
        t.Load(json);
    } catch (const LoadError& e) {
        return e.what();
    }
    return "";
}
}  // namespace

// Each bad file stops the load with one message naming the file, the JSON path and what was
// expected.
TEST(SceneFileLoader, BadFilesNameFilePathAndExpectation) {
    // The message is searched for as a part, so some cases leave out the file name. Paths count
    // list entries from 0: "/objects/1/id" is the id of the second object, which is where a
    // duplicate is reported, not at its first use. The integer case uses 3000000000 because it is
    // a valid JSON number but above the 32-bit maximum of 2147483647.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"objects": [ {"name": "A",] })", "Test.json: invalid JSON at line 1, column"},
        {R"({"objects": {}})", "Test.json: /objects: expected a list of objects, got {}"},
        {R"({"objects": [], "extra": 1})", "Test.json: /extra: unknown key \"extra\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})",
         "Test.json: /objects/0/components/0/type: unknown component type \"NoSuchType\""},
        {R"({"objects": [{"components": [{"type": "HookRecorder", "lable": "x"}]}]})",
         "Test.json: /objects/0/components/0/lable: unknown field \"lable\" of HookRecorder; did you mean label?"},
        {R"({"objects": [{"components": [{"type": "HookRecorder", "Updates": 1}]}]})",
         "/objects/0/components/0/Updates: unknown field \"Updates\" of HookRecorder; did you mean updates?"},
        {R"({"objects": [{"components": [{"type": "HookRecordr"}]}]})",
         "/objects/0/components/0/type: unknown component type \"HookRecordr\"; did you mean HookRecorder?"},
        {R"({"objects": [{"components": [{"type": "HookRecorder", "updates": "abc"}]}]})",
         "Test.json: /objects/0/components/0/updates: expected an integer, got \"abc\""},
        {R"({"objects": [{"components": [{"type": "HookRecorder", "updates": 3000000000}]}]})",
         "/objects/0/components/0/updates: expected a 32-bit integer, got 3000000000"},
        {R"({"objects": [{"children": [{"components": [{"type": "HookRecorder", "target": {"ref": "nobody"}}]}]}]})",
         "Test.json: /objects/0/children/0/components/0/target: unknown id \"nobody\""},
        {R"({"objects": [{"id": "a"}, {"id": "a"}]})", "Test.json: /objects/1/id: duplicate id \"a\""},
        {R"({"objects": [{"layer": 32}]})", "Test.json: /objects/0/layer: expected a layer number 0-31, got 32"},
        {R"({"objects": [{"position": [1, 2]}]})", "Test.json: /objects/0/position: expected [x, y, z], got [1,2]"},
        {R"({"objects": [{"id": "a"}, {"components": [{"type": "HookRecorder", "peer": {"ref": "a"}}]}]})",
         "/objects/1/components/0/peer: object \"a\" has no HookRecorder component"},
        {R"({"objects": [{"components": [{"type": "HookRecorder", "spawn": {"template": "t"}}]}], "templates": [{"id": "t", "children": [{"id": "inner"}]}], "x": 0})",
         "Test.json: /x: unknown key"},
        {R"({"objects": [{"components": [{"type": "HookRecorder", "target": {"ref": "inner"}}]}], "templates": [{"id": "t", "children": [{"id": "inner"}]}]})",
         "/objects/0/components/0/target: \"inner\" is inside a template"},
        {R"({"objects": [{"id": "s", "components": [{"type": "HookRecorder", "spawn": {"template": "s"}}]}]})",
         "/objects/0/components/0/spawn: \"s\" is not a template"},
    };
    for (const Case& c : cases) {
        std::string message = LoadErrorOf(c.json);
        EXPECT_NE(message.find(c.message), std::string::npos) << "got: " << message << "\nwanted: " << c.message;
    }
    // A name far from every field is no slip: no guess.
    std::string far = LoadErrorOf(R"({"objects": [{"components": [{"type": "HookRecorder", "colour": 1}]}]})");
    EXPECT_NE(far.find("unknown field \"colour\""), std::string::npos) << far;
    EXPECT_EQ(far.find("did you mean"), std::string::npos) << far;
}

namespace {
// An object with `depth` objects nested under it, one per level.
std::string Chain(int depth) {
    // The innermost "{}" is a level of its own, so Chain(32) is 33 levels deep and goes over the
    // limit of 32, while Chain(31) just fits.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += R"({"name": "N", "children": [)";
        close += "]}";
    }
    return open + "{}" + close;
}

std::string Repeat(const std::string& item, int count) {
    std::string out;
    // The separator goes before each item but the first, as JSON allows no trailing comma: three
    // times "{}" gives "{}, {}, {}". A count of 0 gives an empty string.
    for (int i = 0; i < count; ++i) out += (i ? ", " : "") + item;
    return out;
}
}  // namespace

// The documented limits: every one a load error with the path of what went over it.
TEST(SceneFileLoader, LimitsAreLoadErrorsAtTheirPath) {
    // Builds the same depth without nested text: p0 to p32 are 33 top-level objects, each naming
    // the one before it as parent. The last one, at index 32, is therefore on level 33, so the
    // limit has to count parents given by id as well.
    std::string parents = R"({"id": "p0"})";
    for (int i = 1; i < 33; ++i) {
        parents += R"(, {"id": "p)" + std::to_string(i) + R"(", "parent": "p)" + std::to_string(i - 1) + R"("})";
    }
    // A root and 199 children make 200 objects. The error is expected at index 99, the hundredth
    // copy, which fits the template's own 200 counting too: 200 + 99 * 200 = 20000, and one more
    // copy goes over.
    std::string bigTemplate = R"({"id": "t", "children": [)" + Repeat("{}", 199) + "]}";
    // The world scale and position cases use numbers that are each allowed alone and go over the
    // million only when combined: 1e6 * 2, 1e6 * 3, and 2e5 + 9e5 = 1100000. In the last of these
    // the far child sits in a template, yet the error names the object that places the copy, as
    // the template by itself is within the limit. 1e309 doesn't fit a double and is refused
    // earlier, as invalid JSON.
    struct Case {
        std::string json;
        const char* message;
    } cases[] = {
        {R"({"objects": [)" + Chain(32) + "]}", "/children/0/children/0: objects nest more than 32 deep"},
        {R"({"objects": [)" + parents + "]}", "/objects/32: objects nest more than 32 deep"},
        {R"({"objects": [{"components": [)" + Repeat(R"({"type": "HookRecorder"})", 65) + "]}]}",
         "/objects/0/components: an object holds at most 64 components, this one 65"},
        {R"({"templates": [)" + bigTemplate + R"(], "objects": [)" + Repeat(R"({"template": "t"})", 101) + "]}",
         "/objects/99: the scene holds more than 20000 objects"},
        {R"({"objects": [{"position": [1e30, 0, 0]}]})",
         "/objects/0/position/0: expected a number from -1000000 to 1000000, got 1e+30"},
        {R"({"objects": [{"components": [{"type": "AnimationsManager", "characterAnimations": [)" +
             Repeat(R"("IDLE")", 10001) + "]}]}]}",
         "/objects/0/components/0/characterAnimations: expected a list of at most 10000 entries"},
        {R"({"objects": [{"name": "A", "scale": [1e6, 1, 1], "children": [{"name": "B", "scale": [2, 1, 1]}]}]})",
         "/objects/0/children/0: the world scale of \"A/B\" is [2000000.0,1.0,1.0]"},
        {R"({"objects": [{"name": "A", "scale": [1e6, 1, 1], "children": [{"name": "B", "position": [3, 0, 0]}]}]})",
         "/objects/0/children/0: the world position of \"A/B\" is [3000000.0,0.0,0.0]"},
        {R"({"templates": [{"id": "t", "children": [{"position": [9e5, 0, 0]}]}],
             "objects": [{"template": "t", "position": [2e5, 0, 0]}]})",
         "/objects/0: the world position of \"Object/Object\" is [1100000.0,0.0,0.0]"},
        {R"({"objects": [{"position": [1e309, 0, 0]}]})", "Test.json: invalid JSON at line 1, column"},
    };
    for (const Case& c : cases) {
        std::string message = LoadErrorOf(c.json);
        EXPECT_NE(message.find(c.message), std::string::npos) << "got: " << message << "\nwanted: " << c.message;
    }
    // Just inside the limits loads.
    TestEngine t;
    // The bounds themselves are allowed: a depth of exactly 32, positions of exactly -1e6 and 1e6,
    // and a scale of 1e6.
    EXPECT_NO_THROW(
        t.Load(R"({"objects": [)" + Chain(31) + R"(, {"position": [-1e6, 1e6, 0], "scale": [1e6, 1, 1]}]})"));
}

TEST(SceneFileLoader, ReadsObjectsComponentsAndForwardReferences) {
    TestEngine t;
    // "A" refers to "b" before the file defines it, so references can be resolved only after the
    // objects have been read.
    Scene& scene = t.Load(R"({"objects": [
        {"name": "A", "tag": "Ground", "layer": "Water", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [{"type": "HookRecorder", "label": "a", "target": {"ref": "b"}, "peer": {"ref": "b"}}]},
        {"id": "b", "name": "B", "active": false, "components": [{"type": "HookRecorder", "label": "b"}]}
    ]})");
    SceneObject* a = scene.FindObject("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag, "Ground");
    // A layer can be given by name as well as by number; "Water" stands for 4.
    EXPECT_EQ(a->Layer(), 4);
    EXPECT_EQ(a->GetTransform().Position(), (Vec3{1, 2, 3}));
    // A turn of 90° about the y axis takes forward from +z to +x.
    EXPECT_NEAR((a->GetTransform().Forward() - Vec3::Right()).Length(), 0.0f, 1e-5f);
    auto* rec = a->GetComponent<HookRecorder>();
    EXPECT_EQ(rec->target.Get(), scene.FindObject("B"));
    // The reference names just the object; the type of the field decides which of its components
    // is meant. An inactive object can be referred to like any other.
    EXPECT_EQ(rec->peer.Get(), scene.FindObject("B")->GetComponent<HookRecorder>());
    EXPECT_FALSE(scene.FindObject("B")->ActiveSelf());
}

TEST(SceneFileLoader, ImportsShareObjectsTemplatesAndIdsAcrossFiles) {
    TestEngine t;
    // Base refers to "own", an id of the file that imports it. Ids are shared by the files of one
    // load, so an imported file can depend on its importer.
    t.WriteScene("common/Base", R"({"imports": ["common/Leaf"],
        "objects": [{"id": "base", "name": "Base", "components": [{"type": "HookRecorder", "target": {"ref": "own"}}]}],
        "templates": [{"id": "tpl", "name": "Thing"}]})");
    t.WriteScene("common/Leaf", R"({"objects": [{"id": "leaf", "name": "Leaf"}]})");
    Scene& scene = t.Load(R"({"imports": ["common/Base", "common/Leaf"], "objects": [
        {"id": "own", "name": "Own", "components": [{"type": "HookRecorder", "target": {"ref": "leaf"},
                                                      "spawn": {"template": "tpl"}}]}]})");
    // Leaf is reached twice, through Base and directly, but loaded once. It comes before Base
    // because a file's imports are loaded ahead of its own objects. The ASSERT guards the indexing
    // below.
    ASSERT_EQ(scene.Roots().size(), 3u);  // imported first, in order, each file once
    EXPECT_EQ(scene.Roots()[0]->name, "Leaf");
    EXPECT_EQ(scene.Roots()[1]->name, "Base");
    EXPECT_EQ(scene.Roots()[2]->name, "Own");
    EXPECT_EQ(scene.FindObject("Base")->GetComponent<HookRecorder>()->target.Get(), scene.FindObject("Own"));
    EXPECT_EQ(scene.FindObject("Own")->GetComponent<HookRecorder>()->target.Get(), scene.FindObject("Leaf"));
    EXPECT_EQ(scene.TemplateRoots().size(), 1u);
}

TEST(SceneFileLoader, BadImportsNameTheirFileAndPath) {
    // The first two names are refused for their form, before a file is opened, so the message
    // differs from that of a missing file. An error inside an imported file is reported under that
    // file's name, but the duplicate id is blamed on Test.json, whose object is read after the
    // imported one.
    struct Case {
        const char* scene;
        const char* message;
    } cases[] = {
        {R"({"imports": ["../secret"], "objects": []})",
         "Test.json: /imports/0: expected a file name in the levels folder"},
        {R"({"imports": ["/etc/passwd"], "objects": []})", "Test.json: /imports/0: expected a file name"},
        {R"({"imports": ["common/Missing"], "objects": []})", "common/Missing.json: cannot open the file"},
        {R"({"imports": ["common/Loop"], "objects": []})",
         "common/Loop.json: /imports/0: \"common/Loop\" imports itself"},
        {R"({"imports": ["common/Bad"], "objects": []})",
         "common/Bad.json: /objects/0/components/0/type: unknown component type"},
        {R"({"imports": ["common/Dup"], "objects": [{"id": "x"}]})", "Test.json: /objects/0/id: duplicate id \"x\""},
    };
    // The three files exist in each case, but a file is read only if it is imported; otherwise the
    // broken ones would spoil the cases meant for others.
    for (const Case& c : cases) {
        TestEngine t;
        t.WriteScene("common/Loop", R"({"imports": ["common/Loop"]})");
        t.WriteScene("common/Bad", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
        t.WriteScene("common/Dup", R"({"objects": [{"id": "x"}]})");
        std::string message;
        try {
            t.Load(c.scene);
        } catch (const LoadError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << "got: " << message << "\nwanted: " << c.message;
    }
}

TEST(SceneFileLoader, ATopLevelObjectCanGoUnderAnImportedOne) {
    TestEngine t;
    t.WriteScene("common/Panel",
                 R"({"objects": [{"id": "panel", "name": "Panel", "children": [{"name": "Shared"}]}]})");
    Scene& scene = t.Load(R"({"imports": ["common/Panel"], "objects": [{"name": "Extra", "parent": "panel"}]})");
    // Extra hangs under the imported Panel beside its own child, and so is no root: one root
    // remains.
    ASSERT_NE(scene.FindObject("Panel/Extra"), nullptr);
    EXPECT_EQ(scene.Roots().size(), 1u);

    // A parent has to be defined before the object that names it, unlike a reference, which may
    // point forward. That is why "later" is unknown in the first case although the file contains
    // it. Nested objects and templates can't name a parent at all.
    struct Case {
        const char* scene;
        const char* message;
    } cases[] = {
        {R"({"objects": [{"name": "A", "parent": "later"}, {"id": "later"}]})",
         "/objects/0/parent: unknown id \"later\""},
        {R"({"objects": [{"id": "p"}, {"children": [{"parent": "p"}]}]})",
         "/objects/1/children/0/parent: only a scene file's top-level objects can name a parent"},
        {R"({"objects": [], "templates": [{"id": "t"}, {"parent": "t"}]})", "/templates/1/parent: only a scene file's"},
    };
    for (const Case& c : cases) {
        std::string message = LoadErrorOf(c.scene);
        EXPECT_NE(message.find(c.message), std::string::npos) << "got: " << message;
    }
}

TEST(SceneFileLoader, PlacedCopiesOfATemplateKeepFileOrderAndTakeTheirOwnSettings) {
    // The log is static and this test has no fixture to empty it, so entries of earlier tests
    // would upset the count and the order checked below. It has to happen before the load, which
    // already writes to the log.
    HookRecorder::Log().clear();
    TestEngine t;
    t.WriteScene("common/Parts", R"({"templates": [
        {"id": "tpl", "name": "Thing", "position": [9, 9, 9], "components": [{"type": "HookRecorder", "label": "tpl", "updates": 7}],
         "children": [{"id": "inner", "name": "Inner", "components": [{"type": "HookRecorder", "label": "inner", "target": {"ref": "tpl"}}]}]}]})");
    // In a copy's entry, "components" changes components the template already has and adds none.
    // Without "object" the settings go to the copy's root; with it they go to the object of that
    // name below the root.
    Scene& scene = t.Load(R"({"imports": ["common/Parts"], "objects": [
        {"template": "tpl", "id": "a", "name": "A", "position": [1, 2, 3],
         "components": [{"type": "HookRecorder", "label": "overridden"},
                        {"type": "HookRecorder", "object": "Inner", "label": "inner of a"}]},
        {"name": "Between", "components": [{"type": "HookRecorder", "label": "between", "target": {"ref": "a"}}]},
        {"template": "tpl"}]})");
    ASSERT_EQ(scene.Roots().size(), 3u);
    SceneObject* a = scene.Roots()[0];
    EXPECT_EQ(a->name, "A");
    EXPECT_EQ(scene.Roots()[1]->name, "Between");
    EXPECT_EQ(scene.Roots()[2]->name, "Thing");
    // The copy's position replaces the template's and is not added to it; the third root sets none
    // and keeps 9, 9, 9.
    EXPECT_EQ(a->GetTransform().Position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(scene.Roots()[2]->GetTransform().Position(), (Vec3{9, 9, 9}));
    auto* rec = a->GetComponent<HookRecorder>();
    EXPECT_EQ(rec->label, "overridden");
    EXPECT_EQ(rec->updates, 7);  // what the copy doesn't set comes from the template
    // Inside the template this reference names the template's root. In each copy it must lead to
    // that copy's own root.
    EXPECT_EQ(scene.FindObject("A/Inner")->GetComponent<HookRecorder>()->target.Get(), a);  // remapped to the copy
    EXPECT_EQ(scene.FindObject("A/Inner")->GetComponent<HookRecorder>()->label, "inner of a");
    // The settings of the first copy must not leak into the template, or the second copy would
    // carry them too.
    EXPECT_EQ(scene.FindObject("Thing/Inner")->GetComponent<HookRecorder>()->label, "inner");
    // The id given to a copy works like that of an ordinary object and leads to the copy's root.
    EXPECT_EQ(scene.FindObject("Between")->GetComponent<HookRecorder>()->target.Get(), a);
    // Every copy's components get their hooks with the rest of the scene, in file order.
    auto& log = HookRecorder::Log();
    // OnCreate is logged under the new label, so the copy's settings are in place before its hooks
    // run. Applied later, they would leave "tpl.OnCreate" in the log for this copy.
    EXPECT_EQ(std::count(log.begin(), log.end(), "overridden.OnCreate"), 1);
    EXPECT_LT(std::find(log.begin(), log.end(), "overridden.OnCreate"),
              std::find(log.begin(), log.end(), "between.OnCreate"));

    // The paths lead to the entry that places the copy, since that is where the mistake is, even
    // when it concerns what the template contains.
    struct Case {
        const char* scene;
        const char* message;
    } cases[] = {
        {R"({"objects": [{"template": "nope"}]})", "/objects/0/template: unknown template id \"nope\""},
        {R"({"imports": ["common/Parts"], "objects": [{"template": "tpl", "components": [{"type": "Canvas"}]}]})",
         "/objects/0/components/0/type: the template's root has no Canvas to set"},
        {R"({"imports": ["common/Parts"], "objects": [{"template": "tpl", "components": [{"type": "HookRecorder", "object": "Nope"}]}]})",
         "/objects/0/components/0/object: the template has no object \"Nope\""},
        {R"({"imports": ["common/Parts"], "objects": [{"template": "tpl", "children": []}]})",
         "/objects/0/children: a template's copy takes its children from the template"},
        {R"({"imports": ["common/Parts"], "objects": [{"template": "tpl", "components": [{"type": "HookRecorder", "lable": 1}]}]})",
         "/objects/0/components/0/lable: unknown field \"lable\" of HookRecorder"},
        {R"({"imports": ["common/Parts"], "objects": [{"children": [{"template": "tpl"}]}]})",
         "/objects/0/children/0/template: only a scene file's top-level objects can be a template's copy"},
    };
    for (const Case& c : cases) {
        TestEngine e;
        // This simpler "tpl" has a root with one HookRecorder and no children, so neither a Canvas
        // nor an object "Nope" can be found in it. LoadErrorOf can't be used here because the file
        // has to be written into the same engine before the load.
        e.WriteScene("common/Parts", R"({"templates": [{"id": "tpl", "components": [{"type": "HookRecorder"}]}]})");
        std::string message;
        try {
            e.Load(c.scene);
        } catch (const LoadError& err) {
            message = err.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << "got: " << message << "\nwanted: " << c.message;
    }
}

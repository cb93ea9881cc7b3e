/*
 * Runs small scenes through TestEngine and checks the order of component hooks while objects are
 * loaded, activated, copied, destroyed or replaced together with their scene. HookRecorder
 * components write strings such as "a1.OnStart" to one static log, and the tests compare parts of
 * it with expected lists. Because that log outlives a single engine, the fixture empties it before
 * each test, and a test empties it again just before the step it measures.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/HookRecorder.h"
#include "tests/support/TestEngine.h"

namespace {
// Keeps the log entries that end in the given hook name, in their order. "OnUpdate" matches
// "a1.OnUpdate" but not "a1.OnFixedUpdate", since the whole suffix is compared.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& hookSuffix) {
    std::vector<std::string> out;
    for (const auto& s : log) {
        // The length check comes first because the subtraction below is unsigned and would wrap
        // round for an entry shorter than the suffix.
        if (s.size() >= hookSuffix.size() &&
            s.compare(s.size() - hookSuffix.size(), hookSuffix.size(), hookSuffix) == 0) {
            out.push_back(s);
        }
    }
    return out;
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { HookRecorder::Log().clear(); }
    // A reference to the recorder's own log, not a copy: clearing it here clears what the hooks
    // write to.
    std::vector<std::string>& log = HookRecorder::Log();
    TestEngine t;
};
}  // namespace

TEST_F(Lifecycle, LoadRunsCreateAndEnablePerComponentThenStartBeforeTheFirstUpdate) {
    t.Load(R"({"objects": [
        {"name": "A", "components": [{"type": "HookRecorder", "label": "a1"}, {"type": "HookRecorder", "label": "a2"}],
         "children": [{"name": "A1", "components": [{"type": "HookRecorder", "label": "child"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "HookRecorder", "label": "off"}]},
        {"name": "B", "components": [{"type": "HookRecorder", "label": "b", "enabled": false}]}
    ]})");
    // Components are taken in file order, a parent's before its child's, and each is enabled
    // before the next is created. The disabled component "b" is created but not enabled, and "off"
    // gets no hook at all while its object is inactive.
    EXPECT_EQ(log, (std::vector<std::string>{"a1.OnCreate", "a1.OnEnable", "a2.OnCreate", "a2.OnEnable",
                                             "child.OnCreate", "child.OnEnable", "b.OnCreate"}));
    log.clear();
    t.RunFrame();
    // "b" is missing because a disabled component doesn't start; it has no update either, hence
    // the three updates below.
    EXPECT_EQ(Only(log, "OnStart"), (std::vector<std::string>{"a1.OnStart", "a2.OnStart", "child.OnStart"}));
    EXPECT_EQ(log.front(), "a1.OnStart");  // every start before any update
    EXPECT_EQ(Only(log, "OnUpdate").size(), 3u);

    // Activating the inactive object runs its first OnCreate and OnEnable at once.
    log.clear();
    t.scene().FindObject("Off")->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"off.OnCreate", "off.OnEnable"}));
    t.scene().FindObject("Off")->SetActive(false);
    t.scene().FindObject("Off")->SetActive(true);
    // The log was not cleared after the first activation, so the list holds both. The second
    // activation adds OnEnable without another OnCreate: creation happens once in a component's
    // life.
    EXPECT_EQ(log, (std::vector<std::string>{"off.OnCreate", "off.OnEnable", "off.OnDisable", "off.OnEnable"}));
}

TEST_F(Lifecycle, FixedStepsRunPerGameTimeAndTimeScale) {
    t.Load(R"({"objects": [{"name": "A", "components": [{"type": "HookRecorder", "label": "a"}]}]})");
    t.RunFrames(60);  // 1 s at 60 Hz, 0.02 s steps: 50 steps
    EXPECT_EQ(Only(log, "OnFixedUpdate").size(), 50u);
    log.clear();
    t.engine().Time().timeScale = 0.5f;
    t.RunFrames(60);
    // 60 frames at half speed are 0.5 s of game time, and 0.5 / 0.02 = 25 steps. Together with the
    // first second the clock then stands at 1.5.
    EXPECT_EQ(Only(log, "OnFixedUpdate").size(), 25u);
    EXPECT_NEAR(t.engine().Time().time, 1.5, 1e-6);
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    t.Load(R"({"objects": [
        {"name": "Parent", "components": [{"type": "HookRecorder", "label": "p"}],
         "children": [{"name": "Child", "components": [{"type": "HookRecorder", "label": "c"}]}]},
        {"name": "Watcher", "components": [{"type": "HookRecorder", "label": "w", "target": {"ref": "x"}}]},
        {"id": "x", "name": "X"}
    ]})");
    // One frame first, so the objects have started before the log is emptied and the teardown
    // hooks stand alone in it.
    t.RunFrame();
    SceneObject* parent = t.scene().FindObject("Parent");
    Ref<SceneObject> ref(parent);
    log.clear();
    t.scene().Destroy(*parent);
    EXPECT_TRUE(ref.IsAlive());  // still there until the frame ends
    EXPECT_TRUE(log.empty());
    t.scene().FlushDestroys();
    // The whole subtree is disabled before anything in it is destroyed, so no OnDestroy runs while
    // a relative is still enabled. Within each pass the parent comes before the child.
    EXPECT_EQ(log, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(t.scene().FindObject("Parent/Child"), nullptr);

    auto* watcher = t.scene().FindObject("Watcher")->GetComponent<HookRecorder>();
    t.scene().Destroy(*t.scene().FindObject("X"));
    t.RunFrame();
    EXPECT_FALSE(watcher->target.IsAlive());  // the reference empties, it doesn't dangle
}

// The objects of a destroyed subtree need not be next to each other in creation order: a child
// made after another object must go without the removal reaching through freed parents (the
// sanitizer build sees it).
TEST_F(Lifecycle, DestroyingASubtreeCreatedAtDifferentTimesFreesExactlyIt) {
    Scene& scene = t.Load(R"({"objects": [{"name": "Parent"}, {"name": "Other"}]})");
    SceneObject* parent = scene.FindObject("Parent");
    SceneObject& child = scene.CreateObject("Child", parent);
    scene.CreateObject("Grandchild", &child);
    scene.CreateObject("Later");
    Ref<SceneObject> childRef(&child);
    scene.Destroy(*parent);
    scene.FlushDestroys();
    EXPECT_FALSE(childRef.IsAlive());
    std::vector<std::string> left;
    for (SceneObject* o : scene.AllObjects()) left.push_back(o->Path());
    // Creation order was Parent, Other, Child, Grandchild, Later, so the removal takes the first,
    // third and fourth and must keep the order of the two that stay.
    EXPECT_EQ(left, (std::vector<std::string>{"Other", "Later"}));
}

TEST_F(Lifecycle, InstantiateRemapsReferencesInsideTheCopyAndKeepsOthers) {
    t.Load(R"({"objects": [
        {"id": "outside", "name": "Outside"},
        {"name": "Spawner", "components": [{"type": "HookRecorder", "label": "spawner", "spawn": {"template": "tpl"}}]}
      ],
      "templates": [
        {"id": "tpl", "name": "Thing", "position": [1, 2, 3],
         "components": [{"type": "HookRecorder", "label": "root", "target": {"ref": "part"},
                         "peer": {"ref": "part", "component": "HookRecorder"}}],
         "children": [{"id": "part", "name": "Part",
                       "components": [{"type": "HookRecorder", "label": "part", "target": {"ref": "outside"}}]}]}
      ]})");
    EXPECT_EQ(t.scene().FindObject("Thing"), nullptr);  // templates are not in the scene
    log.clear();
    t.RunFrames(2);
    SceneObject* copy = t.scene().FindObject("Thing");
    ASSERT_NE(copy, nullptr);
    auto* root = copy->GetComponent<HookRecorder>();
    SceneObject* part = t.scene().FindObject("Thing/Part");
    ASSERT_NE(part, nullptr);
    // "part" was named inside the template, so both references must lead to the part of this copy.
    // The target below names "outside", which is not in the template, and stays on the one scene
    // object.
    EXPECT_EQ(root->target.Get(), part);
    EXPECT_EQ(root->peer.Get(), part->GetComponent<HookRecorder>());
    EXPECT_EQ(part->GetComponent<HookRecorder>()->target.Get(), t.scene().FindObject("Outside"));
    EXPECT_EQ(copy->GetTransform().Position(), (Vec3{1, 2, 3}));
    // The copy's hooks: OnCreate/OnEnable at once, OnStart before its first update (next frame).
    auto created = std::find(log.begin(), log.end(), "root.OnCreate");
    auto started = std::find(log.begin(), log.end(), "root.OnStart");
    auto firstUpdate = std::find(log.begin(), log.end(), "root.OnUpdate");
    ASSERT_NE(created, log.end());
    ASSERT_NE(started, log.end());
    EXPECT_LT(created, started);
    EXPECT_LT(started, firstUpdate);
}

TEST_F(Lifecycle, SceneLoadIsDeferredAndTearsTheOldSceneDownFirst) {
    t.WriteScene("Next", R"({"objects": [{"name": "N", "components": [{"type": "HookRecorder", "label": "next"}]}]})");
    t.Load(R"({"objects": [{"name": "O", "components": [{"type": "HookRecorder", "label": "old"}]}]})");
    t.RunFrame();
    log.clear();
    t.engine().Scenes().LoadScene("Next");
    // The request alone changes nothing: code that runs later in the same frame still works on the
    // old scene.
    EXPECT_EQ(t.scene().Name(), "Test");
    t.RunFrame();
    EXPECT_EQ(t.scene().Name(), "Next");
    // Cuts off what the old scene logged earlier in that frame. As the rest runs to the end of the
    // log, the comparison also proves that the new scene has not started yet.
    std::vector<std::string> tail(std::find(log.begin(), log.end(), "old.OnDisable"), log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"old.OnDisable", "old.OnDestroy", "next.OnCreate", "next.OnEnable"}));
}

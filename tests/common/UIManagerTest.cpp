#include <gtest/gtest.h>

#include "common/EventManager.h"
#include "common/GameStateManager.h"
#include "common/TutorialManager.h"
#include "common/UIManager.h"
#include "platform/core/Log.h"
#include "platform/ui/TextLabel.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TouchScript.h"

using VORLA_COMMON::EventManager;
using VORLA_COMMON::UIManager;

// Listens to TAPPED_START and writes down which panels were showing when it arrived.
class StartWitness : public Component {
public:
    static void Reflect(TypeBuilder<StartWitness>&) {}
    void Started() {
        UIManager* ui = UIManager::Instance.Get();
        startShown = ui->panelDialogueStart->ActiveSelf();
        mainShown = ui->panelMainUI->ActiveSelf();
        ++calls;
    }
    bool startShown = false, mainShown = true;
    int calls = 0;

protected:
    void OnCreate() override { onStarted = Callback::Bind<&StartWitness::Started>(this); }
    void OnEnable() override { EventManager::StartListening(TAPPED_START, onStarted); }
    void OnDisable() override { EventManager::StopListening(TAPPED_START, onStarted); }

private:
    Callback onStarted;
};
REGISTER_COMPONENT(StartWitness)

namespace {
constexpr float kDt = 1.0f / 60.0f;

// The level's screens in small: the start panel (its button at the screen centre), the main
// panel with the prompt and the cut button, and the two end panels, all hidden but the start.
std::string Screens(bool ropeCutting, const std::string& extraManagers = "") {
    return R"({ "objects": [
      { "id": "managers", "name": "Managers", "components": [
          { "type": "EventManager" }, { "type": "GameStateManager" },
          { "type": "GameManager", "totalNumOfLevels": 3 },
          { "type": "LevelData", "tutorialText": "TAP THE GROUND", "isRopeCuttingNeededLevel": )" +
           std::string(ropeCutting ? "true" : "false") + R"( },
          { "type": "UIManager", "panelDialogueStart": {"ref": "start"}, "panelMainUI": {"ref": "main"},
            "panelClear": {"ref": "clear"}, "panelGameOver": {"ref": "lost"},
            "tutorialText": {"ref": "prompt", "component": "TextLabel"}, "ropeCutBtn": {"ref": "cut"} },
          { "type": "TutorialManager" }, { "type": "StartWitness" } )" +
           extraManagers + R"( ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "id": "start", "name": "PanelStart", "active": false, "components": [ { "type": "Panel" } ], "children": [
          { "name": "StartButton", "components": [ { "type": "Button", "size": [400, 150],
              "onClick": [ { "target": {"ref": "managers", "component": "UIManager"}, "method": "OnTapStart" } ] } ] } ] },
        { "id": "main", "name": "PanelMain", "active": false, "components": [ { "type": "Panel" } ], "children": [
          { "id": "prompt", "name": "TutorialText", "active": false, "scale": [1.2, 1.2, 1],
            "components": [ { "type": "TextLabel", "text": "", "color": [1, 1, 1, 0.9] } ] },
          { "id": "cut", "name": "CutButton", "tag": "CutButton", "active": false, "components": [ { "type": "Button" } ] } ] },
        { "id": "clear", "name": "PanelClear", "active": false, "components": [ { "type": "Panel" } ] },
        { "id": "lost", "name": "PanelGameOver", "active": false, "components": [ { "type": "Panel" } ] } ] } ] })";
}

struct Shown {
    bool start, main, clear, lost;
    bool operator==(const Shown&) const = default;
};
Shown Panels(Scene& s) {
    return {s.FindObject("PanelStart")->ActiveSelf(), s.FindObject("PanelMain")->ActiveSelf(),
            s.FindObject("PanelClear")->ActiveSelf(), s.FindObject("PanelGameOver")->ActiveSelf()};
}
}  // namespace

// A tap on the start button raises TAPPED_START while the start panel still shows, then swaps it
// for the main panel; the prompt pulses for 5 s, fades for 5 s, and ends at its starting scale
// with alpha 0, still shown.
TEST(UIManager, StartTapThenPromptPulsesAndFades) {
    TestEngine t;
    Scene& s = t.Load(Screens(false));
    t.RunFrame(kDt);
    EXPECT_EQ(Panels(s), (Shown{true, false, false, false}));

    TouchScript touches(t);
    touches.Tap(0, {360, 640});
    t.RunFrames(2, kDt);  // the click lands on the release, at the start of the second frame
    auto* witness = s.FindObject("Managers")->GetComponent<StartWitness>();
    EXPECT_EQ(witness->calls, 1);
    EXPECT_TRUE(witness->startShown);
    EXPECT_FALSE(witness->mainShown);
    EXPECT_EQ(VORLA_COMMON::GameStateManager::Instance.Get()->gameState, VORLA_COMMON::GAME_ACTIVE);
    EXPECT_EQ(Panels(s), (Shown{false, true, false, false}));
    EXPECT_FALSE(s.FindObject("CutButton")->ActiveSelf());

    SceneObject* prompt = s.FindObject("TutorialText");
    auto* label = prompt->GetComponent<TextLabel>();
    EXPECT_TRUE(prompt->ActiveSelf());
    EXPECT_EQ(label->text, "TAP THE GROUND");
    // The tap frame has already advanced the pulse by one frame.
    struct Probe {
        int framesAfterTap;
        float scale, alpha;
    } probes[] = {
        {30, 0.85f, 0.9f},    // end of the first leg: at 0.85
        {60, 1.2f, 0.9f},     // back at the start
        {150, 0.85f, 0.9f},   // fifth leg
        {300, 1.2f, 0.9f},    // the pulse is over: start scale, the fade begins next frame
        {450, 1.2f, 0.225f},  // halfway through the fade, eased OutQuad: 0.9 * (1 - 0.75)
        {600, 1.2f, 0.0f},   {700, 1.2f, 0.0f},
    };
    int at = 1;
    for (const Probe& p : probes) {
        t.RunFrames(p.framesAfterTap - at, kDt);
        at = p.framesAfterTap;
        EXPECT_NEAR(prompt->GetTransform().LocalScale().x, p.scale, 1e-4f) << p.framesAfterTap;
        EXPECT_NEAR(prompt->GetTransform().LocalScale().y, p.scale, 1e-4f) << p.framesAfterTap;
        EXPECT_NEAR(label->color.a, p.alpha, 2e-3f) << p.framesAfterTap;
    }
    EXPECT_EQ(prompt->GetTransform().LocalScale(), Vec3(1.2f, 1.2f, 1));
    EXPECT_EQ(label->color.a, 0.0f);
    EXPECT_TRUE(prompt->ActiveSelf());
}

TEST(UIManager, RopeCuttingLevelShowsTheCutButtonAndLeavesThePrompt) {
    TestEngine t;
    Scene& s = t.Load(Screens(true));
    t.RunFrame(kDt);
    UIManager::Instance.Get()->OnTapStart();
    t.RunFrames(400, kDt);
    EXPECT_EQ(Panels(s), (Shown{false, true, false, false}));
    EXPECT_TRUE(s.FindObject("CutButton")->ActiveSelf());
    SceneObject* prompt = s.FindObject("TutorialText");
    EXPECT_FALSE(prompt->ActiveSelf());
    EXPECT_EQ(prompt->GetComponent<TextLabel>()->text, "");
    EXPECT_EQ(prompt->GetTransform().LocalScale(), Vec3(1.2f, 1.2f, 1));
    EXPECT_EQ(prompt->GetComponent<TextLabel>()->color.a, 0.9f);
}

// The end panels follow every raise of the bus events, also those the game state ignores.
TEST(UIManager, EndPanelsFollowEveryRaise) {
    struct Case {
        const char* what;
        bool tapStart;
        std::vector<EVENT_TYPE> events;
        Shown shown;
    } cases[] = {
        {"clear", true, {LEVEL_CLEAR}, {false, false, true, false}},
        {"lost", true, {GAME_OVER}, {false, false, false, true}},
        {"both", true, {LEVEL_CLEAR, GAME_OVER}, {false, false, true, true}},
        {"before the start tap", false, {GAME_OVER}, {true, false, false, true}},
        {"tutorial hide", true, {TUTORIAL_HIDE}, {false, true, false, false}},
    };
    for (const Case& c : cases) {
        TestEngine t;
        Scene& s = t.Load(Screens(false));
        t.RunFrame(kDt);
        if (c.tapStart) UIManager::Instance.Get()->OnTapStart();
        for (EVENT_TYPE e : c.events) EventManager::TriggerEvent(e);
        EXPECT_EQ(Panels(s), c.shown) << c.what;
    }
}

TEST(UIManager, SubscriptionsEndWithTheScene) {
    TestEngine t;
    t.Load(Screens(false));
    t.RunFrame(kDt);
    EventManager* bus = EventManager::Instance();
    EXPECT_EQ((*bus->eventDictionary)[LEVEL_CLEAR].Count(), 3u);  // game state, UI, tutorial
    EXPECT_EQ((*bus->eventDictionary)[TUTORIAL_HIDE].Count(), 1u);
    t.scene().FindObject("Managers")->SetActive(false);
    for (EVENT_TYPE e : {TAPPED_START, LEVEL_CLEAR, GAME_OVER, TUTORIAL_HIDE}) {
        EXPECT_EQ((*bus->eventDictionary)[e].Count(), 0u) << EnumName(e);
    }
}

namespace {
ProjectSettings LevelsProject() {
    ProjectSettings p;
    p.startScene = "Start";
    p.buildList = {"Start", "_Level0", "_Level1", "_Level2", "_Level3"};
    return p;
}
}  // namespace

// Next loads the stored level (mended to 0 when it has no scene); replay reloads the scene just
// played by its build index, after a clear too.
TEST(UIManager, NextLoadsTheStoredLevelReplayReloadsThisOne) {
    struct Case {
        const char* what;
        const char* scene;
        int stored;
        bool clearFirst;
        bool replay;
        const char* expected;
    } cases[] = {
        {"next after a clear", "_Level1", 1, true, false, "_Level2"},
        {"next after the last level wraps", "_Level3", 3, true, false, "_Level0"},
        {"next with a stored level that has no scene", "_Level1", 9, false, false, "_Level0"},
        {"replay after a loss", "_Level2", 2, false, true, "_Level2"},
        {"replay after a clear", "_Level2", 2, true, true, "_Level2"},
    };
    for (const Case& c : cases) {
        TestEngine t(LevelsProject());
        for (const char* name : {"_Level0", "_Level1", "_Level2", "_Level3"}) t.WriteScene(name, Screens(false));
        t.settings.SetInt("levelNumber", c.stored);
        t.LoadNamed(c.scene);
        t.RunFrame(kDt);
        UIManager::Instance.Get()->OnTapStart();
        if (c.clearFirst) EventManager::TriggerEvent(LEVEL_CLEAR);
        else EventManager::TriggerEvent(GAME_OVER);
        LogCapture quiet;
        Log::SetQuiet(true);
        if (c.replay) UIManager::Instance.Get()->OnTapReplay();
        else UIManager::Instance.Get()->OnTapPlayNext();
        t.RunFrames(2, kDt);  // loaded at the end of the first, started on the second
        Log::SetQuiet(false);
        EXPECT_EQ(t.scene().Name(), c.expected) << c.what;
        EXPECT_EQ(Panels(t.scene()), (Shown{true, false, false, false})) << c.what;
    }
}

// A scene that is not in the build list has no index: replay falls back to its name.
TEST(UIManager, ReplayOfASceneOutsideTheBuildList) {
    TestEngine t(LevelsProject());
    t.Load(Screens(false));
    t.RunFrame(kDt);
    ASSERT_EQ(t.scene().BuildIndex(), -1);
    UIManager::Instance.Get()->OnTapStart();
    UIManager::Instance.Get()->OnTapReplay();
    t.RunFrames(2, kDt);
    EXPECT_EQ(t.scene().Name(), "Test");
    EXPECT_EQ(Panels(t.scene()), (Shown{true, false, false, false}));  // a fresh copy of the scene
}

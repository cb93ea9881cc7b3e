/*
 * Checks the event bus through small listener components that write their label to a shared log
 * whenever TAPPED_START reaches them. A listener binds its callback on creation, subscribes when
 * enabled and unsubscribes when disabled, so loading a scene is enough to fill the bus. The tests
 * then raise events by hand and compare the log, which shows both who ran and in what order. The
 * log is static and outlives scenes and engines, so the fixture clears it before each test.
 */
#include <gtest/gtest.h>

#include "common/EventManager.h"
#include "platform/core/Log.h"
#include "tests/support/TestEngine.h"

using VORLA_COMMON::EventManager;

namespace {
// Subscribes to TAPPED_START while enabled, like every listener of the game.
class BusListener : public Component {
public:
    static void Reflect(TypeBuilder<BusListener>& type) { type.Field("label", &BusListener::label); }
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    // Set from the scene text, it tells the listeners apart in the log.
    std::string label;
    // Makes the listener unsubscribe from inside its own callback, while the raise is still going
    // on.
    bool quitDuringRaise = false;
    // Kept as a member because StopListening has to be given the same callback that was
    // subscribed; tests also pass it to the bus directly.
    Callback onStarted;
    // Empty by default; when set, Started subscribes it in the middle of a raise.
    Callback late;

protected:
    // Bound here because OnEnable already hands the callback to the bus.
    void OnCreate() override { onStarted = Callback::Bind<&BusListener::Started>(this); }
    void OnEnable() override { EventManager::StartListening(TAPPED_START, onStarted); }
    void OnDisable() override { EventManager::StopListening(TAPPED_START, onStarted); }

public:
    void Started() {
        Log().push_back(label);
        if (quitDuringRaise) EventManager::StopListening(TAPPED_START, onStarted);
        if (late.IsSet()) EventManager::StartListening(TAPPED_START, late);
    }
    void Late() { Log().push_back(label + "-late"); }
};

const char* kBusScene = R"({"objects": [
    {"name": "Bus", "components": [{"type": "EventManager"}]},
    {"name": "A", "components": [{"type": "BusListener", "label": "a"}]},
    {"name": "B", "components": [{"type": "BusListener", "label": "b"}]}
]})";

class Bus : public ::testing::Test {
protected:
    void SetUp() override { log.clear(); }
    BusListener* Listener(const char* name) { return t.scene().FindObject(name)->GetComponent<BusListener>(); }
    std::vector<std::string>& log = BusListener::Log();
    TestEngine t;
};
}  // namespace
REGISTER_COMPONENT(BusListener)

TEST_F(Bus, SubscriptionRules) {
    t.Load(kBusScene);
    EventManager::TriggerEvent(LEVEL_CLEAR);  // nobody listens: nothing happens
    EventManager::TriggerEvent(TAPPED_START);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

    // Twice subscribed runs twice; one StopListening removes both.
    log.clear();
    BusListener* a = Listener("A");
    // The second subscription goes to the end of the list, behind B's, hence the order a, b, a.
    EventManager::StartListening(TAPPED_START, a->onStarted);
    EventManager::TriggerEvent(TAPPED_START);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    log.clear();
    EventManager::StopListening(TAPPED_START, a->onStarted);
    EventManager::TriggerEvent(TAPPED_START);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));

    // A destroyed subscriber that never unsubscribed is skipped.
    log.clear();
    // Puts A back after the removal above, so a live listener remains to show that the raise still
    // gets through.
    EventManager::StartListening(TAPPED_START, a->onStarted);
    BusListener* b = Listener("B");
    // Copied while B is alive, since B's own OnDisable takes its subscription off the bus when it
    // is destroyed. Subscribing the copy afterwards leaves the bus with a callback whose target is
    // gone.
    Callback dangling = b->onStarted;
    t.scene().Destroy(*t.scene().FindObject("B"));
    t.RunFrame();
    EventManager::StartListening(TAPPED_START, dangling);  // as if B had never unsubscribed
    EventManager::TriggerEvent(TAPPED_START);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(Bus, ChangesDuringARaiseApplyFromTheNextRaise) {
    t.Load(kBusScene);
    Listener("A")->quitDuringRaise = true;
    Listener("B")->late = Callback::Bind<&BusListener::Late>(Listener("B"));
    // A leaves and Late joins during this raise, yet B is not skipped and Late does not run: the
    // raise works through the listeners it started with.
    EventManager::TriggerEvent(TAPPED_START);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    log.clear();
    // Emptied so that Started does not subscribe Late a second time; that extra entry would run
    // from a third raise on.
    Listener("B")->late = Callback();
    EventManager::TriggerEvent(TAPPED_START);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b-late"}));
}

TEST_F(Bus, NothingSurvivesASceneLoadAndASceneWithoutBusLogsPerAttempt) {
    t.WriteScene("NoBus", R"({"objects": [{"name": "C", "components": [{"type": "BusListener", "label": "c"}]}]})");
    t.WriteScene("Other", R"({"objects": [{"name": "Bus", "components": [{"type": "EventManager"}]},
                                          {"name": "D", "components": [{"type": "BusListener", "label": "d"}]}]})");
    t.Load(kBusScene);
    t.RunFrame();

    {
        LogCapture capture;
        // The switch happens in the next RunFrame, which tears down the old scene and then enables
        // C.
        t.engine().Scenes().LoadScene("NoBus");
        t.RunFrame();  // A and B unsubscribe while the old bus is torn down: silent
        // C's OnEnable subscribed without a bus: exactly one error line for that attempt.
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
        // Raising and subscribing without a bus log one error each, which takes the count from 1
        // to 3.
        EventManager::TriggerEvent(TAPPED_START);
        EventManager::StartListening(GAME_OVER, Listener("C")->onStarted);
        EXPECT_EQ(capture.Count(LogLevel::Error), 3);
        EventManager::StopListening(GAME_OVER, Listener("C")->onStarted);  // silent, no search
        EXPECT_EQ(capture.Count(LogLevel::Error), 3);
        EXPECT_TRUE(log.empty());
        t.engine().Scenes().LoadScene("Other");
        // C is disabled here with no bus to leave, and D finds the new one, so the count stays at
        // 3.
        t.RunFrame();
        EXPECT_EQ(capture.Count(LogLevel::Error), 3);
    }
    EventManager::TriggerEvent(TAPPED_START);
    EXPECT_EQ(log, (std::vector<std::string>{"d"}));  // only the new scene's subscriber
}

TEST_F(Bus, PairEventsPassBothObjects) {
    t.Load(kBusScene);
    std::vector<std::string> seen;
    auto pair = ObjectPairCallback::FromFunction(
        [&](Ref<SceneObject> a, Ref<SceneObject> b) { seen.push_back(a->name + "+" + b->name); });
    EventManager::StartListening(GAME_OVER, pair);
    // Subscribed twice on purpose: pair callbacks follow the same rule as plain ones, two runs per
    // raise and one StopListening to remove both.
    EventManager::StartListening(GAME_OVER, pair);
    EventManager::TriggerEvent_ObjectPair(GAME_OVER, Ref<SceneObject>(t.scene().FindObject("A")),
                                          Ref<SceneObject>(t.scene().FindObject("B")));
    EXPECT_EQ(seen, (std::vector<std::string>{"A+B", "A+B"}));
    EventManager::StopListening(GAME_OVER, pair);
    // The lambda reads names through its arguments, so with empty references it must not run at
    // all; the unchanged size confirms it.
    EventManager::TriggerEvent_ObjectPair(GAME_OVER, Ref<SceneObject>(), Ref<SceneObject>());
    EXPECT_EQ(seen.size(), 2u);
}

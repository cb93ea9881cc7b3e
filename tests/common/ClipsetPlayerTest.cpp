/*
 * Plays clips on a rigged hero and changes a health bar in a test engine, then checks the log
 * lines, callbacks and bar values that result. The clip tests share one scene, in which
 * ClipsetPlayer drives the hero's AnimationPlayer and ClipWaiter hosts the waiting routine. Time
 * moves on when a test runs frames of kDt, so clip lengths are checked as frame counts.
 * ClipWaiter's event list is static and outlives the engine, so the routine tests clear it before
 * they begin.
 */
#include <gtest/gtest.h>

#include "common/ClipsetPlayer.h"
#include "common/HealthBar.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Log.h"
#include "platform/ui/ProgressBar.h"
#include "tests/support/TestEngine.h"

using VORLA_COMMON::ClipsetPlayer;
using VORLA_COMMON::HealthBar;

// Starts ClipsetPlayer's waiting routine and records what happens, in order, with the log.
class ClipWaiter : public Component {
public:
    static void Reflect(TypeBuilder<ClipWaiter>&) {}
    static std::vector<std::string>& Events() {
        static std::vector<std::string> events;
        return events;
    }
    void CalledBack() { Events().push_back("callback"); }
};
// Makes the type known by name, so that the scene text below can ask for a "ClipWaiter".
REGISTER_COMPONENT(ClipWaiter)

namespace {
constexpr float kDt = 1.0f / 60.0f;
// ClipsetPlayer sits on another object than the rig and reaches it through the "hero" id; its
// "clip" is the one that plays once the scene is loaded.
const char* kScene = R"({ "objects": [
    { "id": "hero", "name": "Hero", "components": [ { "type": "CharacterRig" }, { "type": "AnimationPlayer" } ] },
    { "name": "Player", "components": [ { "type": "ClipsetPlayer", "clipset": {"ref": "hero"}, "clip": "IDLE" },
                                        { "type": "ClipWaiter" } ] } ] })";

AnimationClipRef Clip(const char* name) { return {AnimationClip::Load(name)}; }

// Compares the whole text, so a line that merely contains the words is not counted.
size_t CountLines(const LogCapture& log, const std::string& text) {
    size_t n = 0;
    for (const LogLine& l : log.Lines()) n += l.text == text;
    return n;
}
}  // namespace

TEST(ClipsetPlayer, PlaysOnActivationAndLogsTheEndOnce) {
    TestEngine t;
    Scene& s = t.Load(kScene);
    auto* hero = s.FindObject("Hero")->GetComponent<AnimationPlayer>();
    EXPECT_EQ(hero->CurrentClipName(), "IDLE");
    ClipsetPlayer* cp = ClipsetPlayer::Instance.Get();

    // Captured from here on, after the load, so the total checked at the end of the test holds
    // just what these plays wrote.
    LogCapture log;
    Log::SetQuiet(true);
    cp->PlayAnimation(Ref<AnimationPlayer>(hero), Clip("FALL_DOWN"));
    cp->PlayAnimation(Ref<AnimationPlayer>(hero), Clip("FALL_DOWN"));  // same clip again: one callback
    EXPECT_EQ(cp->clipset.Get(), hero);
    // 90 frames are 1.5 s, well past the 0.8 s clip, so a second end line from the repeated call
    // would have shown up by now.
    t.RunFrames(90, kDt);
    EXPECT_EQ(CountLines(log, "FALL_DOWN ended"), 1u);

    // A looping play that replaces it has no end line of its own.
    cp->PlayLoopAnimation(Ref<AnimationPlayer>(hero), Clip("RUN"));
    // Two seconds of RUN; the total below must still be the single FALL_DOWN line.
    t.RunFrames(120, kDt);
    EXPECT_EQ(hero->CurrentClipName(), "RUN");
    EXPECT_EQ(log.Lines().size(), 1u);
    Log::SetQuiet(false);
}

// The routine waits for the end of the clip, writes the line, then calls back — once.
TEST(ClipsetPlayer, RoutineLogsThenCallsBackOnce) {
    ClipWaiter::Events().clear();
    TestEngine t;
    Scene& s = t.Load(kScene);
    t.RunFrame(kDt);
    auto* hero = s.FindObject("Hero")->GetComponent<AnimationPlayer>();
    auto* waiter = s.FindObject("Player")->GetComponent<ClipWaiter>();
    ClipsetPlayer* cp = ClipsetPlayer::Instance.Get();

    LogCapture log;
    Log::SetQuiet(true);
    // Making the routine plays nothing yet. The clip begins inside StartRoutine, which runs the
    // routine up to its first wait before it returns, so no frame is needed between the two clip
    // name checks.
    Routine r = cp->PlayAnimationWithCallback(Ref<AnimationPlayer>(hero), Clip("FALL_DOWN"),
                                              Callback::FromFunction([&] {
                                                  // Records how many log lines exist at the moment of
                                                  // the call: "after 1 line" proves the end line was
                                                  // written before the callback ran, "after 0 line"
                                                  // would mean the reverse order.
                                                  ClipWaiter::Events().push_back(
                                                      "callback after " + std::to_string(log.Lines().size()) + " line");
                                              }));
    EXPECT_EQ(hero->CurrentClipName(), "IDLE");  // not started yet
    waiter->StartRoutine(std::move(r));
    EXPECT_EQ(hero->CurrentClipName(), "FALL_DOWN");
    // 47 / 60 = 0.783 s, one frame short of the end at 48 / 60 = 0.8 s, so a callback that comes
    // too early is caught here.
    t.RunFrames(47, kDt);  // 0.78 s of a 0.8 s clip
    EXPECT_TRUE(ClipWaiter::Events().empty());
    // Far more frames than the clip still needs, to give a repeated callback time to appear.
    t.RunFrames(100, kDt);
    Log::SetQuiet(false);
    EXPECT_EQ(ClipWaiter::Events(), (std::vector<std::string>{"callback after 1 line"}));
    EXPECT_EQ(CountLines(log, "FALL_DOWN ended"), 1u);
}

// A clip replaced before its end counts as ended: the routine still finishes, once.
TEST(ClipsetPlayer, RoutineEndsWhenItsClipIsReplaced) {
    ClipWaiter::Events().clear();
    TestEngine t;
    Scene& s = t.Load(kScene);
    t.RunFrame(kDt);
    auto* hero = s.FindObject("Hero")->GetComponent<AnimationPlayer>();
    auto* waiter = s.FindObject("Player")->GetComponent<ClipWaiter>();
    LogCapture log;
    Log::SetQuiet(true);
    waiter->StartRoutine(
        ClipsetPlayer::Instance.Get()->PlayAnimationWithCallback(Ref<AnimationPlayer>(hero), Clip("WIN"),
                                                                 Callback::Bind<&ClipWaiter::CalledBack>(waiter)));
    t.RunFrames(10, kDt);
    // Replaces WIN directly on the AnimationPlayer, behind ClipsetPlayer's back, so the waiting
    // routine has to notice the change by itself in the next frames.
    hero->Play(Clip("IDLE"));
    t.RunFrames(3, kDt);
    Log::SetQuiet(false);
    EXPECT_EQ(ClipWaiter::Events(), (std::vector<std::string>{"callback"}));
    EXPECT_EQ(CountLines(log, "WIN ended"), 1u);
}

// A hit of 10 takes 0.1 off a bar that runs from 0 to 1, and a negative hit heals. Results are
// held at the ends: 0.05 - 0.1 gives 0, and 0.9 + 0.5 gives 1.
TEST(HealthBar, ReducesByPercentagePointsWithinTheBar) {
    struct Case {
        float start;
        std::vector<float> hits;
        float expected;
    } cases[] = {
        {1.0f, {10}, 0.9f},  {0.05f, {10}, 0.0f},        {0.5f, {-30}, 0.8f},
        {0.9f, {-50}, 1.0f}, {1.0f, {10, 10, 10}, 0.7f},  // quick hits add up while the fill moves
        {0.0f, {0}, 0.0f},
    };
    for (const Case& c : cases) {
        TestEngine t;
        Scene& s = t.Load(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Health", "components": [ { "type": "HealthBar" } ], "children": [
              { "name": "Bar", "components": [ { "type": "ProgressBar", "value": )" +
                          std::to_string(c.start) + R"( } ] } ] } ] } ] })");
        HealthBar* health = HealthBar::Instance.Get();
        auto* bar = s.FindObject("Bar")->GetComponent<ProgressBar>();
        // The scene text names no bar for HealthBar, so the reference must have been found among
        // its children.
        EXPECT_EQ(health->healthBar.Get(), bar);
        for (float h : c.hits) {
            health->ReduceHealth(h);
            // One frame between hits leaves the fill still moving when the next one lands. Three
            // hits of 10 must give 0.7, so each has to subtract from the target value and not from
            // what is displayed.
            t.RunFrame(kDt);
        }
        // Value is the target and is right at once; DisplayedValue is the moving fill and is
        // compared after another half second.
        EXPECT_NEAR(bar->Value(), c.expected, 1e-5f) << c.start;
        t.RunFrames(30, kDt);  // the fill has caught up
        EXPECT_NEAR(bar->DisplayedValue(), c.expected, 1e-5f) << c.start;
    }
}

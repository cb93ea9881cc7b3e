#include <gtest/gtest.h>

#include "common/EventManager.h"
#include "common/GameStateManager.h"
#include "common/PauseMenu.h"
#include "common/SoundManager.h"
#include "common/SoundSwitches.h"
#include "controls/TapFeedback.h"
#include "gameplay/FeedbackCue.h"
#include "gameplay/InGameUI.h"
#include "gameplay/LessonSteps.h"
#include "gameplay/LevelData.h"
#include "gameplay/LevelJudge.h"
#include "gameplay/RopeHolder.h"
#include "gameplay/RopePullerMain.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Camera.h"
#include "platform/scene/PlaybackControl.h"
#include "platform/services/ISettingsStore.h"
#include "platform/ui/TextLabel.h"
#include "tests/gameplay/GameplayFixture.h"

using VORLA_COMMON::EventManager;
using VORLA_COMMON::GameStateManager;
using VORLA_COMMON::SoundSwitches;
using VORLA_CONTROLS::TapFeedback;

// The pieces that keep a level from going silent or dead: the judge that ends a level that can
// no longer be won, the answer to a tap that can't place, the cues on the level's moments and
// the sound switches kept in the settings.
namespace {

const char* kFeelObjects = R"J(
  {"name": "Feel", "components": [
    {"type": "LevelJudge", "lostTitle": {"ref": "lostTitle", "component": "TextLabel"}, "stuckTime": 5 JUDGE},
    {"type": "TapFeedback", "mark": {"ref": "mark"}, "clip": "synth:buzz", "mask": [0]},
    {"type": "FeedbackCue", "moment": "ROPE_THROWN", "clip": "synth:whoosh"},
    {"type": "FeedbackCue", "moment": "CLEARED", "clip": "synth:fanfare", "slowMotionScale": 0.25, "slowMotionTime": 0.5},
    {"type": "FeedbackCue", "moment": "LOST", "clip": "synth:sting"},
    {"type": "SoundManager", "sfxSource": {"ref": "sfx", "component": "AudioSource"},
     "bgmSource": {"ref": "music", "component": "AudioSource"}},
    {"type": "SoundSwitches"},
    {"type": "PauseMenu", "panelPause": {"ref": "pausePanel"}}]},
  {"id": "pausePanel", "name": "PausePanel", "active": false},
  {"id": "sfx", "name": "Sfx", "components": [{"type": "AudioSource"}]},
  {"id": "music", "name": "Music", "components": [{"type": "AudioSource", "volume": 1}]},
  {"id": "lostTitle", "name": "LostTitle", "components": [{"type": "TextLabel", "text": "TRY AGAIN"}]},
  {"id": "mark", "name": "Mark", "active": false},
  {"name": "Rock", "tag": "Obstacle", "position": [12, 1.5, 0], "scale": [4, 3, 4], "components": [{"type": "BoxCollider"}]})J";

GameplayLevel FeelLevel(int pullers, const std::string& judge = "") {
    GameplayLevel level;
    level.pullers = pullers;
    std::string objects = kFeelObjects;
    objects.replace(objects.find("JUDGE"), 5, judge);
    level.extraObjects = objects;
    return level;
}

template <class T>
T* On(TestEngine& t, const char* object) {
    return t.scene().FindObject(object)->GetComponent<T>();
}

void Tap(TestEngine& t, Vec3 world) {
    Vec3 p = *Camera::Main(t.scene())->WorldToScreenPoint(world);
    Vec2 screen{p.x, p.y};
    t.engine().Input().SetPointer(screen);
    t.engine().onInput = [&t, screen, frame = t.engine().Time().frameCount]() {
        int64_t now = t.engine().Time().frameCount;
        if (now == frame) t.engine().Input().TouchBegan(1, screen);
        if (now == frame + 1) t.engine().Input().TouchEnded(1, screen);
    };
    t.RunFrames(2);
    t.engine().onInput = nullptr;
}

int Voices(TestEngine& t) { return static_cast<int>(On<AudioSource>(t, "Sfx")->VoiceCount()); }

}  // namespace

TEST(LevelJudge, EndsALevelThatCanNoLongerBeWonAndOnlyThen) {
    struct Case {
        const char* name;
        int pullers;
        std::string judge;
        bool ropeThrown;      // as if a rope had been thrown (the crate still stays put)
        float seconds;        // of play
        const char* verdict;  // "" : the level goes on
    } cases[] = {
        {"no pullers left, crate still", 0, "", false, 3.5f, "OUT OF ROPES"},
        {"pullers left, nobody tapped", 2, "", false, 12.0f, ""},
        {"a rope out, going nowhere", 2, "", true, 5.5f, "STUCK"},
        {"a rope out, not yet long enough", 2, "", true, 4.0f, ""},
        {"stuck rule off", 2, R"(, "stuckTime": 0)", true, 12.0f, ""},
        {"beyond the playfield", 2, R"(, "playfieldMin": [-5, -5, -5], "playfieldMax": [5, 5, 5])", false, 0.1f,
         "LOST IT!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEngine t(GameplayProject());
        StartLevel(t, FeelLevel(c.pullers, c.judge));
        if (c.ropeThrown) RopeHolder::OnAddedRope.Raise(Vec3::Forward(), Ref<SceneObject>());
        t.RunFrames(static_cast<int>(c.seconds * 60.0f));
        LevelJudge* judge = On<LevelJudge>(t, "Feel");
        EXPECT_EQ(judge->verdict, c.verdict);
        bool lost = *c.verdict != '\0';
        EXPECT_EQ(GameStateManager::Instance.Get()->gameState == VORLA_COMMON::GAME_OVER, lost);
        EXPECT_EQ(On<TextLabel>(t, "LostTitle")->text, lost ? c.verdict : "TRY AGAIN");
    }
}

// Waiting before the last tap is no loss: the puller placed, and its rope, get their chance.
TEST(LevelJudge, TheLastPullerPlacedAfterAWaitGetsItsChance) {
    TestEngine t(GameplayProject());
    StartLevel(t, FeelLevel(1));
    t.RunFrames(8 * 60);  // the crate still, a puller still to place: the level waits
    Tap(t, {0, 0, -10});
    t.RunFrames(60);
    EXPECT_EQ(On<LevelJudge>(t, "Feel")->verdict, "");
    EXPECT_TRUE(On<LevelJudge>(t, "Feel")->ropeThrown);
}

// Without pullers to place, a puller still to be tapped, one that hauls, or an object the player
// steers is something left; a puller whose rope was torn is not.
TEST(LevelJudge, APullerToTapOrHaulingAndSteeringCountAsSomethingLeft) {
    struct Case {
        const char* name;
        const char* object;  // components of one more object
        const char* verdict;
    } cases[] = {
        {"a puller to tap", R"({"type": "RopePuller", "isTapToThrowRope": true})", ""},
        {"a puller not to tap, waiting for a rope end", R"({"type": "RopePuller"})", "OUT OF ROPES"},
        {"a torn puller", R"({"type": "RopePuller", "isTapToThrowRope": true, "isCut": true})", "OUT OF ROPES"},
        {"a cart to steer", R"({"type": "PlayerInControl", "speed": 5, "minZ": -1, "maxZ": 1})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEngine t(GameplayProject());
        GameplayLevel level = FeelLevel(0);
        level.extraObjects += std::string(R"(, {"name": "Extra", "position": [-20, 0, 0], "components": [)") +
                              c.object + "]}";
        StartLevel(t, level);
        t.RunFrames(4 * 60);
        EXPECT_EQ(On<LevelJudge>(t, "Feel")->verdict, c.verdict);
    }
}

// Without pullers to place, the going-nowhere clock runs from the player's latest try: a touch
// or a held direction starts it again, so a second attempt isn't cut short by the first.
TEST(LevelJudge, WithoutPullersToPlaceTheLatestTryStartsTheStuckClockAgain) {
    TestEngine t(GameplayProject());
    GameplayLevel level = FeelLevel(0);
    level.extraObjects += R"(, {"name": "Cart", "position": [-20, 0, 0], "components": [
        {"type": "PlayerInControl", "speed": 0, "minZ": -1, "maxZ": 1}]})";
    StartLevel(t, level);
    LevelJudge* judge = On<LevelJudge>(t, "Feel");
    t.RunFrames(3 * 60);
    EXPECT_FALSE(judge->playerActed);  // only reading: no clock
    Tap(t, {-20, 0, 10});
    t.RunFrames(4 * 60);
    Tap(t, {-20, 0, 10});  // the crate went nowhere for 4 s of the 5: the new touch starts again
    t.RunFrames(4 * 60);
    t.engine().Input().KeyDown("w");  // steering starts it again too, once: holding is one try
    t.RunFrames(4 * 60 + 30);
    EXPECT_EQ(judge->verdict, "");
    t.RunFrames(60);
    EXPECT_EQ(judge->verdict, "STUCK");
}

TEST(LevelJudge, JudgesNothingOnceTheLevelHasEnded) {
    TestEngine t(GameplayProject());
    StartLevel(t, FeelLevel(0));
    int overs = 0;
    auto count = Delegate<EVENT_TYPE>::FromFunction([&](EVENT_TYPE e) { overs += e == ::GAME_OVER; });
    EventManager::OnEventRaised.Subscribe(count);
    EventManager::TriggerEvent(::LEVEL_CLEAR);
    t.RunFrames(300);  // out of pullers and still, but the level is won: no late loss
    EventManager::OnEventRaised.Unsubscribe(count);
    EXPECT_EQ(overs, 0);
    EXPECT_EQ(On<LevelJudge>(t, "Feel")->verdict, "");
    EXPECT_EQ(On<TextLabel>(t, "LostTitle")->text, "TRY AGAIN");
}

TEST(TapFeedback, AnswersEveryTapThatPlacesNothing) {
    TestEngine t(GameplayProject());
    StartLevel(t, FeelLevel(1));
    TapFeedback* feedback = On<TapFeedback>(t, "Feel");
    SceneObject* mark = t.scene().FindObject("Mark");

    Tap(t, {12, 3, 0});  // the rock: no puller, a buzz and the mark on the rock
    EXPECT_EQ(feedback->refusals, 1);
    EXPECT_TRUE(mark->ActiveSelf());
    EXPECT_NEAR(mark->GetTransform().Position().x, 12.0f, 2.5f);
    EXPECT_EQ(Voices(t), 1);

    Tap(t, {0, 0, -10});  // ground: a puller, and it is the answer
    EXPECT_EQ(t.scene().FindComponents<RopePullerMain>().size(), 1u);
    EXPECT_EQ(feedback->refusals, 1);

    Tap(t, {4, 0, -10});  // ground, but no pullers left
    EXPECT_EQ(feedback->refusals, 2);
    t.RunFrames(60);
    EXPECT_FALSE(mark->ActiveSelf());  // the mark goes after its time
}

TEST(FeedbackCue, EndingsPlayOnceForTheEndingThatCountsAndSlowMotionEnds) {
    TestEngine t(GameplayProject());
    StartLevel(t, FeelLevel(1));
    auto cues = t.scene().FindObject("Feel")->GetComponents<FeedbackCue>();
    FeedbackCue* thrown = cues[0];
    FeedbackCue* cleared = cues[1];
    FeedbackCue* lost = cues[2];

    Tap(t, {0, 0, -10});
    t.RunFrame();  // the new puller throws on its first frame
    EXPECT_EQ(thrown->playCount, 1);

    EventManager::TriggerEvent(::LEVEL_CLEAR);
    EventManager::TriggerEvent(::LEVEL_CLEAR);
    EventManager::TriggerEvent(::GAME_OVER);  // late: ignored by the game, so by the cues
    EXPECT_EQ(cleared->playCount, 1);
    EXPECT_EQ(lost->playCount, 0);
    EXPECT_FLOAT_EQ(t.engine().Time().timeScale, 0.25f);
    t.RunFrames(40);  // 0.67 real seconds
    EXPECT_FLOAT_EQ(t.engine().Time().timeScale, 1.0f);
}

TEST(SoundSwitches, StoredSwitchesApplyAtTheStartAndTogglesAreStored) {
    TestEngine t(GameplayProject());
    t.engine().Settings().SetInt("sfxOn", 0);
    StartLevel(t, FeelLevel(1));
    SoundSwitches* switches = On<SoundSwitches>(t, "Feel");
    EXPECT_FALSE(switches->sfxOn);
    EXPECT_TRUE(switches->musicOn);
    EXPECT_FLOAT_EQ(On<AudioSource>(t, "Sfx")->volume, 0.0f);  // after the SoundManager unmuted it
    EXPECT_FLOAT_EQ(On<AudioSource>(t, "Music")->volume, 1.0f);

    switches->ToggleMusic();
    switches->ToggleSfx();
    EXPECT_EQ(t.engine().Settings().GetInt("musicOn", 1), 0);
    EXPECT_EQ(t.engine().Settings().GetInt("sfxOn", 0), 1);
    EXPECT_FLOAT_EQ(On<AudioSource>(t, "Music")->volume, 0.0f);
    EXPECT_FLOAT_EQ(On<AudioSource>(t, "Sfx")->volume, 1.0f);
}

TEST(PauseMenu, KeysAndLookingAwayPauseThePlayAndKeysResumeIt) {
    struct Case {
        const char* name;
        std::function<void(InputState&)> pause;
    } cases[] = {
        {"P", [](InputState& in) { in.KeyDown("p"); }},
        {"Esc", [](InputState& in) { in.KeyDown("escape"); }},
        {"the window loses focus", [](InputState& in) { in.FocusChanged(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEngine t(GameplayProject());
        StartLevel(t, FeelLevel(1));
        auto once = [&t](std::function<void(InputState&)> input) {
            t.engine().onInput = [&t, input, frame = t.engine().Time().frameCount] {
                if (t.engine().Time().frameCount == frame) input(t.engine().Input());
            };
            t.RunFrame();
            t.engine().onInput = nullptr;
        };
        once(c.pause);
        t.RunFrame();  // the pause rules from the next frame
        EXPECT_TRUE(t.engine().Playback().Paused());
        EXPECT_TRUE(t.scene().FindObject("PausePanel")->ActiveSelf());
        double time = t.engine().Time().time;
        t.RunFrames(30);
        EXPECT_EQ(t.engine().Time().time, time);                                            // game time stands still
        EXPECT_EQ(GameStateManager::Instance.Get()->gameState, VORLA_COMMON::GAME_ACTIVE);  // no new state

        once([](InputState& in) { in.KeyDown("p"); });
        t.RunFrame();
        EXPECT_FALSE(t.engine().Playback().Paused());
        EXPECT_FALSE(t.scene().FindObject("PausePanel")->ActiveSelf());
        EXPECT_GT(t.engine().Time().time, time);
    }
}

TEST(PauseMenu, NothingToPauseOutsidePlay) {
    TestEngine t(GameplayProject());
    StartLevel(t, FeelLevel(1));
    EventManager::TriggerEvent(::LEVEL_CLEAR);
    VORLA_COMMON::PauseMenu* menu = On<VORLA_COMMON::PauseMenu>(t, "Feel");
    menu->OnTapPause();
    t.RunFrame();
    EXPECT_FALSE(t.engine().Playback().Paused());
    EXPECT_FALSE(menu->pausedByMenu);
}

// A lesson moves on only on its step's own action, pulses that step's button alone and gives
// each button back its size when the step is done.
TEST(LessonSteps, EachStepWaitsForItsOwnActionAndPulsesOnlyItsButton) {
    GameplayLevel level;
    level.extraObjects = R"J(
      {"name": "Lesson", "components": [{"type": "LessonSteps", "prompt": {"ref": "prompt", "component": "TextLabel"},
        "texts": ["HOLD RED", "TAP CUT"], "highlights": [{"ref": "red"}, {"ref": "cut"}],
        "actions": ["release Red", "cut"], "hideAtStart": [{"ref": "counter"}]}]},
      {"id": "prompt", "name": "Prompt", "components": [{"type": "TextLabel", "text": "PLACEHOLDER"}]},
      {"id": "red", "name": "Red", "scale": [2, 2, 2]},
      {"id": "cut", "name": "Cut"},
      {"id": "counter", "name": "Counter"})J";
    TestEngine t(GameplayProject());
    StartLevel(t, level);
    TextLabel* prompt = On<TextLabel>(t, "Prompt");
    Transform& red = t.scene().FindObject("Red")->GetTransform();
    Transform& cut = t.scene().FindObject("Cut")->GetTransform();
    EXPECT_FALSE(t.scene().FindObject("Counter")->ActiveSelf());
    EXPECT_EQ(prompt->text, "HOLD RED");
    t.RunFrames(10);
    EXPECT_GT(red.LocalScale().x, 2.05f);
    EXPECT_FLOAT_EQ(cut.LocalScale().x, 1.0f);

    InGameUI::OnCutActiveRopes.Raise();                 // not this step's action
    InGameUI::OnClickedRopeBtn.Raise(RED, Callback());  // pressed, not yet released
    EXPECT_EQ(prompt->text, "HOLD RED");
    InGameUI::OnUnClickedRopeBtn.Raise(RED);
    EXPECT_EQ(prompt->text, "TAP CUT");
    EXPECT_FLOAT_EQ(red.LocalScale().x, 2.0f);
    t.RunFrames(10);
    EXPECT_GT(cut.LocalScale().x, 1.02f);

    InGameUI::OnCutActiveRopes.Raise();
    EXPECT_EQ(prompt->text, "");
    EXPECT_FLOAT_EQ(cut.LocalScale().x, 1.0f);
    EXPECT_EQ(On<LessonSteps>(t, "Lesson")->step, 2);
}

// The engine-wide pause and single step: a paused engine answers input through the UI and
// OnPausedUpdate, and nothing of the game moves.
#include <gtest/gtest.h>

#include "platform/scene/Routine.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TouchScript.h"

namespace {
// Counts what the frame loop gives it; a button and a press on its collider call it.
class PauseProbe : public Component {
public:
    static void Reflect(TypeBuilder<PauseProbe>& type) {
        type.Method("Clicked", &PauseProbe::Clicked);
        type.Field("turnPerFrame", &PauseProbe::turnPerFrame);
    }
    int starts = 0, updates = 0, fixedUpdates = 0, lateUpdates = 0, pausedUpdates = 0, routineWakes = 0;
    int clicks = 0, pointerDowns = 0;
    float turnPerFrame = 0;  // degrees a frame, whatever the frame time
    bool keyWhilePaused = false;

    void Clicked() { ++clicks; }

protected:
    void OnStart() override {
        ++starts;
        StartRoutine(Tick());
    }
    void OnUpdate() override {
        ++updates;
        GetTransform().Rotate(Vec3::Up(), turnPerFrame);
    }
    void OnFixedUpdate() override { ++fixedUpdates; }
    void OnLateUpdate() override { ++lateUpdates; }
    void OnPausedUpdate() override {
        ++pausedUpdates;
        if (Input().GetKeyDown("p")) keyWhilePaused = true;
    }
    void OnPointerDown() override { ++pointerDowns; }

private:
    Routine Tick() {
        while (true) {
            co_await WaitForNextFrame{};
            ++routineWakes;
        }
    }
};
REGISTER_COMPONENT(PauseProbe)

// A probe under the pointer's ray (camera at the origin looking along +z) and a full-screen
// button bound to it.
const char* kScene = R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"id": "probe", "name": "Probe", "position": [0, 0, 10],
     "components": [{"type": "PauseProbe", "turnPerFrame": 1}, {"type": "BoxCollider"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Resume", "components": [{"type": "Button", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "size": [0, 0],
        "onClick": [{"target": {"ref": "probe", "component": "PauseProbe"}, "method": "Clicked"}]}]}]}
]})";

struct Counts {
    int updates, fixedUpdates, lateUpdates, routineWakes;
    bool operator==(const Counts&) const = default;
};
Counts Of(const PauseProbe& p) { return {p.updates, p.fixedUpdates, p.lateUpdates, p.routineWakes}; }
}  // namespace

TEST(Playback, APausedEngineAnswersTheUiButRunsNoGame) {
    TestEngine t;
    Scene& scene = t.Load(kScene);
    auto* probe = scene.FindObject("Probe")->GetComponent<PauseProbe>();
    TouchScript touches(t);
    t.RunFrames(10);
    const Counts running = Of(*probe);
    const double time = t.engine().Time().time;
    const Quat turned = probe->GetTransform().Rotation();
    const int64_t frame = t.engine().Time().frameCount;

    t.engine().Playback().Pause();
    touches.Tap(0, {200, 640});  // on the button
    touches.Tap(3, {540, 640});  // beside it, on the probe's collider
    touches.At(5, [](InputState& in) {
        in.KeyDown("p");
        in.KeyUp("p");
    });
    t.RunFrames(30);
    EXPECT_EQ(Of(*probe), running);                       // no update, step, routine or late update
    EXPECT_EQ(probe->GetTransform().Rotation(), turned);  // not a zero frame time: nothing turned
    EXPECT_EQ(t.engine().Time().time, time);
    EXPECT_EQ(t.engine().Time().deltaTime, 0.0f);
    EXPECT_EQ(t.engine().Time().frameCount, frame + 30);  // frames go on
    EXPECT_EQ(probe->pausedUpdates, 30);
    EXPECT_TRUE(probe->keyWhilePaused);
    EXPECT_EQ(probe->clicks, 1);        // the UI answers
    EXPECT_EQ(probe->pointerDowns, 0);  // the game's presses don't

    t.engine().Playback().Resume();
    t.RunFrames(3);
    EXPECT_EQ(probe->updates, running.updates + 3);
    EXPECT_NEAR(t.engine().Time().time, time + 3.0 / 60.0, 1e-6);
}

TEST(Playback, StepsRunWholeFramesThenHoldThePause) {
    TestEngine t;
    t.Load(kScene);
    auto* probe = t.scene().FindObject("Probe")->GetComponent<PauseProbe>();
    t.engine().Playback().Step(3);  // from running: three frames, then paused
    t.RunFrames(10);
    EXPECT_EQ(probe->starts, 1);  // the first frame's OnStart ran with its frame
    EXPECT_EQ(probe->updates, 3);
    EXPECT_EQ(probe->lateUpdates, 3);
    EXPECT_EQ(probe->pausedUpdates, 7);
    EXPECT_TRUE(t.engine().Playback().Paused());
    EXPECT_NEAR(t.engine().Time().time, 3.0 / 60.0, 1e-6);

    // Steps keep the frame's own time and scale: 0.02 s physics steps at half speed.
    t.engine().Time().timeScale = 0.5f;
    const int before = probe->fixedUpdates;
    t.engine().Playback().Step(12);
    t.RunFrames(20);
    EXPECT_EQ(probe->updates, 15);
    EXPECT_EQ(probe->fixedUpdates - before, 5);  // 12 frames of 1/120 s game time: 0.1 s
    t.engine().Playback().Step();
    t.engine().Playback().Resume();  // forgets the step not taken, and runs on
    t.RunFrames(2);
    EXPECT_EQ(probe->updates, 17);
}

// Input scripts: a script either parses or stops with a ScriptError; and what the recorder
// writes for the parsed events (its header, each frame's time, the frame's events) parses back
// to the same header and events.
#include "FuzzSupport.h"
#include "platform/input/InputScript.h"
#include "platform/runtime/InputRecorder.h"

namespace {
// Floats are compared exactly, so a value must come back from its written text unchanged, not
// merely close. The frame time counts for Dt events alone; on another kind a differing dt isn't a
// difference.
bool Same(const ScriptEvent& a, const ScriptEvent& b) {
    return a.kind == b.kind && a.frame == b.frame && a.text == b.text && a.position.x == b.position.x &&
           a.position.y == b.position.y && a.world.x == b.world.x && a.world.y == b.world.y && a.world.z == b.world.z &&
           a.touchId == b.touchId && a.phase == b.phase && a.object == b.object && a.component == b.component &&
           a.method == b.method && a.arg == b.arg && a.pause == b.pause && a.steps == b.steps &&
           a.timeScale == b.timeScale && a.points == b.points && a.frames == b.frames && a.focused == b.focused &&
           (a.kind != ScriptEvent::Kind::Dt || a.dt == b.dt);
}

// The has_value comparison comes first, so when a.screen is set b.screen is known to be set too
// before it is read.
bool SameHeader(const RecordingHeader& a, const RecordingHeader& b) {
    return a.version == b.version && a.screen.has_value() == b.screen.has_value() &&
           (!a.screen || (a.screen->x == b.screen->x && a.screen->y == b.screen->y)) && a.scene == b.scene &&
           a.levelNumber == b.levelNumber;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputScript script;
    try {
        script = InputScript::Parse(std::string(fuzz::Bytes(data, size)), "fuzz.jsonl");
    } catch (const ScriptError&) {
        return 0;
    }
    // Record it as a session would: frame by frame, each frame's time first.
    const std::string path = fuzz::ScratchDir() + "/recorded.jsonl";
    // A script without a header is recorded with a default one, and that one is then expected
    // back.
    const RecordingHeader header = script.Header().value_or(RecordingHeader{});
    InputRecorder recorder;
    std::string why;
    if (!recorder.Open(path, header, why)) fuzz::Broken(why);
    std::vector<ScriptEvent> expected;
    const std::vector<ScriptEvent>& events = script.Events();
    // No step in the loop header: the inner loop moves i past the events that share a frame, at
    // least one each time. Events on frames 0, 0 and 3 give two RecordFrame calls, for 0 and for
    // 3.
    for (size_t i = 0; i < events.size();) {
        const int64_t frame = events[i].frame;
        std::vector<ScriptEvent> applied;
        for (; i < events.size() && events[i].frame == frame; ++i) {
            // Dt events are left out because the frame's time is recorded once, from DtAt below.
            if (events[i].kind != ScriptEvent::Kind::Dt) applied.push_back(events[i]);
        }
        ScriptEvent timing;
        timing.kind = ScriptEvent::Kind::Dt;
        timing.frame = frame;
        timing.dt = script.DtAt(frame).value_or(1.0f / 60.0f);
        // The time goes ahead of the frame's events whatever their order in the script: a touch
        // followed by a Dt on frame 3 is expected back as Dt, touch.
        expected.push_back(timing);
        expected.insert(expected.end(), applied.begin(), applied.end());
        recorder.RecordFrame(frame, timing.dt, applied);
    }
    // The recorder is still open when the file is loaded below, so what it recorded must have
    // reached the file by then.
    if (!recorder.Good()) fuzz::Broken("the recording couldn't be written");

    InputScript back;
    try {
        back = InputScript::Load(path);
    } catch (const ScriptError& e) {
        fuzz::Broken(std::string("the recording doesn't parse back: ") + e.what());
    }
    if (!back.Header() || !SameHeader(*back.Header(), header)) fuzz::Broken("the header didn't survive recording");
    // Checked before the loop, which indexes both lists by the expected size.
    if (back.Events().size() != expected.size()) fuzz::Broken("the recording has a different number of events");
    for (size_t i = 0; i < expected.size(); ++i) {
        if (!Same(back.Events()[i], expected[i])) {
            fuzz::Broken("event " + std::to_string(i) + " changed: " + InputScript::ToJson(expected[i]).dump() +
                         " came back as " + InputScript::ToJson(back.Events()[i]).dump());
        }
    }
    return 0;
}

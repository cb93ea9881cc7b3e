/*
 * Writes one JSON object per line, the header first and then each frame's lines, which FrameLines
 * builds without touching the file.
 */
#include "platform/runtime/InputRecorder.h"

bool InputRecorder::Open(const std::string& path, const RecordingHeader& header, std::string& error) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    path_ = path;
    // Flushed before the check below, so a failed write is reported here and not only a failed
    // open.
    if (out_) out_ << InputScript::HeaderJson(header).dump() << "\n" << std::flush;
    if (!out_) {
        error = "cannot write the recording " + path;
        return false;
    }
    return true;
}

void InputRecorder::RecordFrame(int64_t frame, float dt, const std::vector<ScriptEvent>& events) {
    out_ << FrameLines(frame, dt, events);
    out_.flush();
}

std::string InputRecorder::FrameLines(int64_t frame, float dt, const std::vector<ScriptEvent>& events) {
    ScriptEvent timing;
    timing.kind = ScriptEvent::Kind::Dt;
    timing.frame = frame;
    timing.dt = dt;
    std::string lines = InputScript::ToJson(timing).dump() + "\n";
    for (const ScriptEvent& e : events) {
        ScriptEvent copy = e;
        // Stamps a copy with the recorded frame's number; the caller's event keeps its own.
        copy.frame = frame;
        lines += InputScript::ToJson(copy).dump() + "\n";
    }
    return lines;
}

#pragma once
// InputRecorder: writes a session's input as an input script (`--record FILE`): a header line
// (format version, screen, first scene, stored level number), then for every frame
// a {"frame": N, "dt": S} line with the frame's real time, then that frame's input events in the
// order they were applied. Played back with `--headless --input FILE`, the engine sees the same
// frame times and the same input calls, so the session replays exactly. Each frame is flushed,
// so a session that ends abruptly keeps what it recorded.
#include <fstream>
#include <string>
#include <vector>

#include "platform/input/InputScript.h"

class InputRecorder {
public:
    // Opens (truncates) the file and writes the header; false with a reason when it can't be
    // written.
    bool Open(const std::string& path, const RecordingHeader& header, std::string& error);
    void RecordFrame(int64_t frame, float dt, const std::vector<ScriptEvent>& events);
    bool Good() const { return static_cast<bool>(out_); }

    // One frame as the recording's lines: its frame time, then its events.
    static std::string FrameLines(int64_t frame, float dt, const std::vector<ScriptEvent>& events);

private:
    std::ofstream out_;
    std::string path_;
};

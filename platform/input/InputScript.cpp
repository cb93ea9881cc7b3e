/*
 * Turns script text into a frame-ordered list of events, answers per-frame queries on it, and
 * writes events and headers back as JSON. Load reads the file and hands it to Parse, which goes
 * line by line, sending each JSON object to ParseHeader or ParseLine; the small helpers check one
 * value each and report through LineContext, whose ScriptError ends the whole parse. Parse refuses
 * frames that go back, and EventsAt and DtAt depend on that order for their binary searches.
 * ToJson and HeaderJson must keep to the shapes the parsers accept, so a new event kind needs a
 * branch on both sides.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/core/FileIo.h"
#include "platform/core/FileLimits.h"
#include "platform/scene/JsonReader.h"

namespace {

// The timeScale error text in ParseLine spells this limit out as 10, so the two have to change
// together.
constexpr float kMaxTimeScale = 10.0f;

// A limit as messages show it: 1000000, not 1000000.0.
std::string LimitText(double v) { return std::to_string(static_cast<long long>(v)); }

// Carries the position that goes in front of an error message. It holds a reference to the file
// name, so it must not outlive that string; Parse makes one per line from script.name_.
struct LineContext {
    const std::string& file;
    int line;
    // Being noreturn, it lets callers use a value right after the check that rejects bad ones, and
    // lets Phase end without a return.
    [[noreturn]] void Fail(const std::string& what) const {
        throw ScriptError(file + ":" + std::to_string(line) + ": " + what);
    }
};

// Screen points and world points alike stay within the range every file's numbers keep.
float Number(const Json& j, const LineContext& ctx, const char* what, double limit = FileLimits::kNumberMagnitude) {
    if (!j.is_number()) ctx.Fail(std::string(what) + " must be a number, got " + j.dump());
    double d = j.get<double>();
    // Written as a negated <= so that NaN, which fails every comparison, is rejected along with
    // values that are too large. The check runs on the double, before narrowing to float.
    if (!(std::fabs(d) <= limit)) {
        ctx.Fail(std::string(what) + " must be a number from " + LimitText(-limit) + " to " + LimitText(limit) +
                 ", got " + j.dump());
    }
    return static_cast<float>(d);
}

Vec2 Pair(const Json& j, const LineContext& ctx, const char* what) {
    // The size test comes first because the indexing below relies on two elements being there.
    if (!j.is_array() || j.size() != 2) ctx.Fail(std::string(what) + " must be [x, y], got " + j.dump());
    return {Number(j[0], ctx, what), Number(j[1], ctx, what)};
}

// Returns a reference into j rather than a copy, so the result is good only as long as that JSON
// value lives; ParseLine and ParseHeader copy it into their own strings at once.
const std::string& Text(const Json& j, const LineContext& ctx, const char* what) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) {
        ctx.Fail(std::string(what) + " must be a non-empty string, got " + j.dump());
    }
    return j.get_ref<const std::string&>();
}

TouchPhase Phase(const Json& j, const LineContext& ctx) {
    // Both spellings of canceled are read, but PhaseName writes only "canceled", so a script with
    // the other spelling changes when written back. The message below lists just the one form.
    static const std::pair<const char*, TouchPhase> kPhases[] = {{"began", TouchPhase::Began},
                                                                 {"moved", TouchPhase::Moved},
                                                                 {"stationary", TouchPhase::Stationary},
                                                                 {"ended", TouchPhase::Ended},
                                                                 {"canceled", TouchPhase::Canceled},
                                                                 {"cancelled", TouchPhase::Canceled}};
    if (j.is_string()) {
        for (auto& [name, phase] : kPhases) {
            if (j.get<std::string>() == name) return phase;
        }
    }
    ctx.Fail("touch phase must be one of began, moved, stationary, ended, canceled; got " + j.dump());
}

// The inverse of Phase, used by ToJson. The switch has no default, so compilers can warn when a
// phase is added without a name; the last return covers values outside the enum.
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "canceled";
    }
    return "began";
}

// A drag's points and its length in frames. Bounded, so a script can't ask for a path that
// takes more memory than the run has frames.
constexpr size_t kMaxDragPoints = 10000;
// Also keeps a drag's last frame in range: ParseLine caps the starting frame at 2^40, so the sum
// of both stays far below the int64_t limit.
constexpr int64_t kMaxDragFrames = 1'000'000;

// Fills e.points and e.frames for both drag forms, which differ only in how many numbers a point
// has. Points are appended before frames is checked, which does no harm because a failure throws
// and ParseLine's event is dropped with it.
void ParseDrag(const Json& v, const LineContext& ctx, const std::string& key, ScriptEvent& e) {
    const bool world = key == "dragWorld";
    const std::string what = key + " must be {\"points\": [" + (world ? "[x, y, z]" : "[x, y]") +
                             ", ...], \"frames\": n}";
    // With both names present, a size of 2 proves there is no third, misspelt or unknown key. It
    // also makes the lookups below valid, since v is const and a missing member can't be created.
    if (!v.is_object() || !v.contains("points") || !v.contains("frames") || v.size() != 2) ctx.Fail(what);
    const Json& points = v["points"];
    if (!points.is_array() || points.empty() || points.size() > kMaxDragPoints) {
        ctx.Fail(key + " points must be a list of 1 to " + std::to_string(kMaxDragPoints) + " points");
    }
    const size_t arity = world ? 3 : 2;
    for (const Json& p : points) {
        if (!p.is_array() || p.size() != arity) ctx.Fail(what + ", got the point " + p.dump());
        // Starts at zero, so a screen point [360, 400] is stored as (360, 400, 0); the loop sets z
        // only for dragWorld.
        Vec3 q;
        for (size_t i = 0; i < arity; ++i) q[static_cast<int>(i)] = Number(p[i], ctx, key.c_str());
        e.points.push_back(q);
    }
    const Json& frames = v["frames"];
    // The integer test has to come first: 30.5 or "30" is refused before get is called on it.
    if (!frames.is_number_integer() || frames.get<int64_t>() < 1 || frames.get<int64_t>() > kMaxDragFrames) {
        ctx.Fail(key + " frames must be a whole number from 1 to " + std::to_string(kMaxDragFrames));
    }
    e.frames = frames.get<int64_t>();
}

// Checks the frame, then picks the one other key and branches on its name. Each branch sets kind
// and only the fields that kind uses; the rest keep their ScriptEvent defaults. Limits are checked
// as int64_t before narrowing to int, so an oversized id or step count is reported instead of
// wrapping.
ScriptEvent ParseLine(const Json& j, const LineContext& ctx) {
    if (!j.is_object()) ctx.Fail("each line must be a JSON object");
    if (!j.contains("frame")) ctx.Fail("missing \"frame\"");
    const Json& f = j["frame"];
    // The upper bound 1 << 40 is 1,099,511,627,776; int64_t{1} is needed because shifting a 32-bit
    // int that far is undefined.
    if (!f.is_number_integer() || f.get<int64_t>() < 0 || f.get<int64_t>() > (int64_t{1} << 40)) {
        ctx.Fail("\"frame\" must be a whole number 0 or more, got " + f.dump());
    }
    ScriptEvent e;
    e.frame = f.get<int64_t>();
    e.line = ctx.line;
    if (j.size() != 2) ctx.Fail("a line holds \"frame\" and exactly one event");
    auto it = j.begin();
    // The object has exactly two members, one of them "frame", so the event is either the first or
    // the one after it. This works whichever order the JSON object lists its keys in.
    if (it.key() == "frame") ++it;
    const std::string& key = it.key();
    const Json& v = it.value();
    using K = ScriptEvent::Kind;
    if (key == "dt") {
        e.kind = K::Dt;
        e.dt = Number(v, ctx, "dt");
        // Zero is refused but exactly 1 is allowed, so a recorded frame time is always positive.
        if (e.dt <= 0.0f || e.dt > 1.0f) ctx.Fail("dt must be between 0 and 1 second");
    } else if (key == "key" || key == "keyDown" || key == "keyUp") {
        e.kind = key == "key" ? K::Key : key == "keyDown" ? K::KeyDown : K::KeyUp;
        e.text = Text(v, ctx, key.c_str());
    } else if (key == "pointer") {
        e.kind = K::Pointer;
        e.position = Pair(v, ctx, "pointer");
    } else if (key == "touch") {
        e.kind = K::Touch;
        if (!v.is_object()) ctx.Fail("touch must be {\"id\", \"phase\", \"x\", \"y\"}");
        // Unknown keys are looked for before missing ones, so a misspelt "phse" is named in the
        // error rather than reported as an absent phase.
        for (auto t = v.begin(); t != v.end(); ++t) {
            if (t.key() != "id" && t.key() != "phase" && t.key() != "x" && t.key() != "y") {
                ctx.Fail("unknown touch key \"" + t.key() + "\"");
            }
        }
        if (!v.contains("id") || !v["id"].is_number_integer() || v["id"].get<int64_t>() < 0 ||
            v["id"].get<int64_t>() > 1'000'000) {
            ctx.Fail("touch id must be a whole number 0-1000000");
        }
        // Position is required for every phase, even canceled, which keeps the touch shape the
        // same as the one ToJson writes.
        if (!v.contains("phase") || !v.contains("x") || !v.contains("y")) ctx.Fail("touch needs id, phase, x and y");
        e.touchId = static_cast<int>(v["id"].get<int64_t>());
        e.phase = Phase(v["phase"], ctx);
        e.position = {Number(v["x"], ctx, "x"), Number(v["y"], ctx, "y")};
    } else if (key == "tap") {
        e.kind = K::Tap;
        e.position = Pair(v, ctx, "tap");
    } else if (key == "tapWorld") {
        e.kind = K::TapWorld;
        if (!v.is_array() || v.size() != 3) ctx.Fail("tapWorld must be [x, y, z], got " + v.dump());
        e.world = {Number(v[0], ctx, "tapWorld"), Number(v[1], ctx, "tapWorld"), Number(v[2], ctx, "tapWorld")};
    } else if (key == "drag" || key == "dragWorld") {
        e.kind = key == "drag" ? K::Drag : K::DragWorld;
        ParseDrag(v, ctx, key, e);
    } else if (key == "click" || key == "press" || key == "release") {
        e.kind = key == "click" ? K::Click : key == "press" ? K::Press : K::Release;
        e.text = Text(v, ctx, key.c_str());
    } else if (key == "axis") {
        e.kind = K::Axis;
        if (!v.is_array() || v.size() != 2) ctx.Fail("axis must be [x, y], got " + v.dump());
        // The limit of 1 applies to x and y separately, so [1, 1] passes although its length is
        // about 1.41. The stick direction shares the position field with pointer and tap.
        e.position = {Number(v[0], ctx, "axis", 1.0), Number(v[1], ctx, "axis", 1.0)};
    } else if (key == "raise") {
        e.kind = K::Raise;
        e.text = Text(v, ctx, "raise");
    } else if (key == "call") {
        e.kind = K::Call;
        if (!v.is_object()) ctx.Fail("call must be {\"object\", \"component\", \"method\", \"arg\"}");
        for (auto c = v.begin(); c != v.end(); ++c) {
            if (c.key() != "object" && c.key() != "component" && c.key() != "method" && c.key() != "arg") {
                ctx.Fail("unknown call key \"" + c.key() + "\"");
            }
        }
        if (!v.contains("object") || !v.contains("component") || !v.contains("method")) {
            ctx.Fail("call needs object, component and method");
        }
        e.object = Text(v["object"], ctx, "object");
        e.component = Text(v["component"], ctx, "component");
        e.method = Text(v["method"], ctx, "method");
        // arg may be left out and its type is not checked here; e.arg stays empty when the key is
        // absent, and ToJson then omits it too.
        if (v.contains("arg")) e.arg = v["arg"];
    } else if (key == "focus") {
        e.kind = K::Focus;
        // Only real JSON booleans count: 0, 1 and "true" are refused.
        if (!v.is_boolean()) ctx.Fail("focus must be true or false, got " + v.dump());
        e.focused = v.get<bool>();
    } else if (key == "pause") {
        e.kind = K::Pause;
        if (!v.is_boolean()) ctx.Fail("pause must be true or false, got " + v.dump());
        e.pause = v.get<bool>();
    } else if (key == "step") {
        e.kind = K::Step;
        if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 1'000'000) {
            ctx.Fail("step must be a whole number of frames 1-1000000, got " + v.dump());
        }
        e.steps = static_cast<int>(v.get<int64_t>());
    } else if (key == "timeScale") {
        e.kind = K::TimeScale;
        e.timeScale = Number(v, ctx, "timeScale");
        // Unlike dt, zero is accepted here, so a script can bring game time to a standstill.
        if (e.timeScale < 0.0f || e.timeScale > kMaxTimeScale) ctx.Fail("timeScale must be between 0 and 10");
    } else {
        ctx.Fail("unknown event \"" + key + "\"");
    }
    return e;
}

// Walks over the header's keys so that an unknown one is an error, then requires version. The
// other keys may be missing: screen and levelNumber stay empty optionals and scene an empty
// string. The version is only range-checked here, not compared with RecordingHeader::kVersion.
RecordingHeader ParseHeader(const Json& j, const LineContext& ctx) {
    if (j.size() != 1) ctx.Fail("a header line holds only \"header\"");
    const Json& h = j["header"];
    if (!h.is_object()) ctx.Fail("header must be {\"version\", \"screen\", \"scene\", \"levelNumber\"}");
    RecordingHeader header;
    for (auto it = h.begin(); it != h.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "version") {
            if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 1'000'000) {
                ctx.Fail("header version must be a whole number 1 or more, got " + v.dump());
            }
            header.version = static_cast<int>(v.get<int64_t>());
        } else if (key == "screen") {
            Vec2 screen = Pair(v, ctx, "header screen");
            // Pair has already turned the values into floats, which hold whole numbers up to 16384
            // exactly, so comparing with floor is a reliable test: 720 passes, 720.5 does not.
            if (screen.x < 16 || screen.y < 16 || screen.x > 16384 || screen.y > 16384 ||
                screen.x != std::floor(screen.x) || screen.y != std::floor(screen.y)) {
                ctx.Fail("header screen must be whole pixels, 16-16384, got " + v.dump());
            }
            header.screen = screen;
        } else if (key == "scene") {
            header.scene = Text(v, ctx, "header scene");
        } else if (key == "levelNumber") {
            using Limits = std::numeric_limits<int32_t>;
            // Read as int64_t first so that 2147483648 fails the comparison instead of wrapping to
            // a negative level number.
            if (!v.is_number_integer() || v.get<int64_t>() < Limits::min() || v.get<int64_t>() > Limits::max()) {
                ctx.Fail("header levelNumber must be a 32-bit whole number, got " + v.dump());
            }
            header.levelNumber = static_cast<int32_t>(v.get<int64_t>());
        } else {
            ctx.Fail("unknown header key \"" + key + "\"");
        }
    }
    if (!h.contains("version")) ctx.Fail("header needs a version");
    return header;
}

}  // namespace

// A file that can't be read, or that the reader refuses under the size limit, becomes a
// ScriptError without a line number. Errors inside the text come from Parse, with path as the name
// shown.
InputScript InputScript::Load(const std::string& path) {
    std::string why;
    std::optional<std::string> text = ReadRegularFile(path, FileLimits::kInputScriptBytes, why);
    if (!text) throw ScriptError(path + ": " + why);
    return Parse(*text, path);
}

InputScript InputScript::Parse(const std::string& text, const std::string& displayName) {
    InputScript script;
    script.name_ = displayName;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool first = true;
    while (std::getline(lines, line)) {
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // the line in the file.
        ++number;
        // getline splits at '\n' only, so a file with Windows line ends leaves a '\r' here.
        // Removing it lets an otherwise empty line count as blank.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        if (line[start] == '#' || line.compare(start, 2, "//") == 0) continue;
        LineContext ctx{script.name_, number};
        Json j;
        if (auto error = JsonReader::Parse(line, j)) ctx.Fail("not valid JSON (" + error->message + ")");
        if (j.is_object() && j.contains("header")) {
            // first turns false after a header or an event, not after comments. Comments may
            // therefore stand above the header, while a second header is refused.
            if (!first) ctx.Fail("the header must come before every event");
            script.header_ = ParseHeader(j, ctx);
            first = false;
            continue;
        }
        first = false;
        ScriptEvent e = ParseLine(j, ctx);
        // Equal frames are allowed and keep file order; only a smaller one fails. Frames 10, 30,
        // 30 pass, but 10, 30, 20 stops at the third event.
        if (!script.events_.empty() && e.frame < script.events_.back().frame) {
            ctx.Fail("frame " + std::to_string(e.frame) + " comes after frame " +
                     std::to_string(script.events_.back().frame) + ": frames must not go back");
        }
        script.events_.push_back(std::move(e));
    }
    // This is the frame on which the last event starts, not when its effect ends: a final drag at
    // frame 30 lasting 30 frames still gives 30. Without events it stays -1.
    if (!script.events_.empty()) script.lastFrame_ = script.events_.back().frame;
    return script;
}

// Leaves out whatever is unset, since ParseHeader refuses an empty scene and reads a missing key
// as not given.
Json InputScript::HeaderJson(const RecordingHeader& h) {
    Json header{{"version", h.version}};
    if (h.screen) header["screen"] = Json::array({FloatForJson(h.screen->x), FloatForJson(h.screen->y)});
    if (!h.scene.empty()) header["scene"] = h.scene;
    if (h.levelNumber) header["levelNumber"] = *h.levelNumber;
    return Json{{"header", header}};
}

// Finds the first event of the frame by binary search, then walks while the frame matches. With
// events at 10, 30, 30 and 31, asking for 30 starts at the second and stops at the fourth. The
// pointers refer into events_, so they must not be used after this script is gone.
std::vector<const ScriptEvent*> InputScript::EventsAt(int64_t frame) const {
    std::vector<const ScriptEvent*> out;
    auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const ScriptEvent& e, int64_t f) { return e.frame < f; });
    for (; it != events_.end() && it->frame == frame; ++it) {
        // Recorded frame times are data for the clock, not input to apply; callers get them from
        // DtAt.
        if (it->kind != ScriptEvent::Kind::Dt) out.push_back(&*it);
    }
    return out;
}

// If a frame holds several dt lines, the first in the file wins.
std::optional<float> InputScript::DtAt(int64_t frame) const {
    auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const ScriptEvent& e, int64_t f) { return e.frame < f; });
    for (; it != events_.end() && it->frame == frame; ++it) {
        if (it->kind == ScriptEvent::Kind::Dt) return it->dt;
    }
    return std::nullopt;
}

// Writes "frame" plus one event key, the two members ParseLine expects. The source line number is
// not written. A kind missing from the switch would yield an object with only "frame", which
// ParseLine refuses.
Json InputScript::ToJson(const ScriptEvent& e) {
    using K = ScriptEvent::Kind;
    Json j;
    j["frame"] = e.frame;
    auto pair = [](Vec2 p) { return Json::array({FloatForJson(p.x), FloatForJson(p.y)}); };
    switch (e.kind) {
        case K::Dt: j["dt"] = FloatForJson(e.dt); break;
        case K::Key: j["key"] = e.text; break;
        case K::KeyDown: j["keyDown"] = e.text; break;
        case K::KeyUp: j["keyUp"] = e.text; break;
        case K::Pointer: j["pointer"] = pair(e.position); break;
        case K::Touch:
            j["touch"] = {{"id", e.touchId},
                          {"phase", PhaseName(e.phase)},
                          {"x", FloatForJson(e.position.x)},
                          {"y", FloatForJson(e.position.y)}};
            break;
        case K::Tap: j["tap"] = pair(e.position); break;
        case K::TapWorld:
            j["tapWorld"] = Json::array({FloatForJson(e.world.x), FloatForJson(e.world.y), FloatForJson(e.world.z)});
            break;
        case K::Drag:
        case K::DragWorld: {
            Json points = Json::array();
            for (Vec3 p : e.points) {
                Json q = Json::array({FloatForJson(p.x), FloatForJson(p.y)});
                // ParseDrag demands exactly two numbers for a drag point, so the unused z must not
                // be written there.
                if (e.kind == K::DragWorld) q.push_back(FloatForJson(p.z));
                points.push_back(q);
            }
            j[e.kind == K::Drag ? "drag" : "dragWorld"] = {{"points", points}, {"frames", e.frames}};
            break;
        }
        case K::Click: j["click"] = e.text; break;
        case K::Press: j["press"] = e.text; break;
        case K::Release: j["release"] = e.text; break;
        case K::Axis: j["axis"] = pair(e.position); break;
        case K::Raise: j["raise"] = e.text; break;
        case K::Call: {
            Json c{{"object", e.object}, {"component", e.component}, {"method", e.method}};
            if (e.arg) c["arg"] = *e.arg;
            j["call"] = c;
            break;
        }
        case K::Pause: j["pause"] = e.pause; break;
        case K::Focus: j["focus"] = e.focused; break;
        case K::Step: j["step"] = e.steps; break;
        case K::TimeScale: j["timeScale"] = FloatForJson(e.timeScale); break;
    }
    return j;
}
